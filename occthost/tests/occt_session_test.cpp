// The real host's view and model under a private X server.
#include "occthost/occt_session.h"

#include <gtest/gtest.h>

#include <AIS_Shape.hxx>
#include <BRep_Tool.hxx>
#include <Graphic3d_Camera.hxx>
#include <Poly_Triangulation.hxx>
#include <PrsMgr_PresentationManager.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <cstdlib>
#include <filesystem>

#include "occthost/sample_assembly.h"
#include "private_xvfb.h"
#include "support/host_process.h"
#include "support/temp_dir.h"

using namespace kalvor;

namespace {

// Gives each test a new session with a 320x240 view and swap interval 0. A failed assertion in
// SetUp makes gtest skip the test body, so the tests can use the session without checking it
// again.
class OcctSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_session.Initialize(320, 240, 0, &error)) << error;
  }
  void OpenSample() {
    std::string error;
    ASSERT_TRUE(m_session.Open(KALVOR_SAMPLE, &error)) << error;
  }
  // The shapes on screen.
  std::vector<Handle(AIS_Shape)> Shown() const {
    AIS_ListOfInteractive objects;
    m_session.Context()->DisplayedObjects(objects);
    std::vector<Handle(AIS_Shape)> shapes;
    for (const Handle(AIS_InteractiveObject) & object : objects) {
      // DownCast gives a null handle for an object that is not an AIS_Shape, so a test that needs
      // real shapes has to check the handles.
      shapes.push_back(Handle(AIS_Shape)::DownCast(object));
    }
    return shapes;
  }
  COcctSession m_session;
};

// Counts solids rather than displayed objects, because one displayed shape can hold the whole
// assembly. The explorer visits a solid once for each place it is used, so repeated parts count as
// separate instances.
TEST_F(OcctSessionTest, SampleOpensWithEveryInstanceOnScreen) {
  OpenSample();
  EXPECT_EQ(m_session.InstanceCount(), kSampleInstances);
  int solids = 0;
  for (const Handle(AIS_Shape) & shape : Shown()) {
    ASSERT_FALSE(shape.IsNull());
    for (TopExp_Explorer solid(shape->Shape(), TopAbs_SOLID); solid.More(); solid.Next()) {
      ++solids;
    }
  }
  EXPECT_EQ(solids, kSampleInstances);
}

TEST_F(OcctSessionTest, ZoomScalesTheView) {
  OpenSample();
  const double before = m_session.View()->Camera()->Scale();
  const long long frames = m_session.FramesRendered();
  m_session.Zoom(0.3);
  // The camera's scale is the extent of the view, so it moves against the zoom factor: a scale of
  // 30 zoomed by 0.3 becomes 100, and the model looks smaller. The tolerance is relative to the
  // starting scale.
  EXPECT_NEAR(m_session.View()->Camera()->Scale(), before / 0.3, before * 1e-9);
  EXPECT_EQ(m_session.FramesRendered(), frames + 1);
}

TEST_F(OcctSessionTest, FullTurnOfOneDegreeStepsBringsTheCameraBack) {
  OpenSample();
  // The camera is a handle to the live object, so later reads see the turned view. The eye, centre
  // and up direction below are copies and keep the starting position for comparison.
  const Handle(Graphic3d_Camera)& camera = m_session.View()->Camera();
  const gp_Pnt eye = camera->Eye();
  const gp_Pnt center = camera->Center();
  const gp_Dir up = camera->Up();
  const double distance = eye.Distance(center);
  // The axis has length 90 on purpose of the check: only its direction may matter, as the angle
  // per step is passed separately.
  const double axis[3] = {0.0, 90.0, 0.0};
  const long long frames = m_session.FramesRendered();

  // The turn is split in two halves of 180 steps. Without the check in the middle, a rotation that
  // did nothing would also end where it began.
  ASSERT_TRUE(m_session.Rotate(axis, 1.0, 180));
  EXPECT_GT(camera->Eye().Distance(eye), distance * 0.1) << "half a turn must move the eye";
  EXPECT_NEAR(camera->Eye().Distance(center), distance, distance * 1e-9);
  ASSERT_TRUE(m_session.Rotate(axis, 1.0, 180));

  // Each step has to render one frame: 180 + 180 = 360. The position checks then bound the
  // rounding error that builds up over those steps, relative to the viewing distance.
  EXPECT_EQ(m_session.FramesRendered(), frames + 360);
  EXPECT_LT(camera->Eye().Distance(eye), distance * 1e-9);
  EXPECT_LT(camera->Center().Distance(center), distance * 1e-9);
  // Both directions are unit vectors, so their dot product is 1 only when they agree.
  EXPECT_GT(camera->Up().Dot(up), 1.0 - 1e-12);
}

TEST_F(OcctSessionTest, ZeroAxisIsRefused) {
  OpenSample();
  const double axis[3] = {0.0, 0.0, 0.0};
  EXPECT_FALSE(m_session.Rotate(axis, 1.0, 10));
}

TEST_F(OcctSessionTest, ModeThreeShowsShadedTessellatedSolids) {
  OpenSample();
  ASSERT_TRUE(m_session.SetDisplayMode(kModeShaded));
  EXPECT_EQ(m_session.DisplayMode(), kModeShaded);
  const std::vector<Handle(AIS_Shape)> shown = Shown();
  ASSERT_FALSE(shown.empty());
  for (const Handle(AIS_Shape) & shape : shown) {
    EXPECT_EQ(shape->DisplayMode(), AIS_Shaded);
    // The display mode alone is just a setting; this checks that the shaded presentation has
    // really been built.
    EXPECT_TRUE(m_session.Context()->MainPrsMgr()->HasPresentation(shape, AIS_Shaded));
    for (TopExp_Explorer face(shape->Shape(), TopAbs_FACE); face.More(); face.Next()) {
      TopLoc_Location location;
      ASSERT_FALSE(BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location).IsNull());
    }
  }
  // A refused mode must leave the current one in place.
  EXPECT_FALSE(m_session.SetDisplayMode(2));
  EXPECT_EQ(m_session.DisplayMode(), kModeShaded);
}

TEST_F(OcctSessionTest, RegenerationRendersAFrame) {
  OpenSample();
  const long long frames = m_session.FramesRendered();
  m_session.Regenerate();
  EXPECT_EQ(m_session.FramesRendered(), frames + 1);
  // Still one object on screen: regenerating must not add the model a second time.
  EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(OcctSessionTest, UnreadableFilesFailAndLeaveTheViewEmpty) {
  CTempDir dir;
  const std::string junk = dir.File("junk.stp");
  WriteFileBytes(junk, "ISO-10303-21;\nthis is not a model\n");
  const std::string empty = dir.File("empty.brep");
  WriteFileBytes(empty, "");
  for (const std::string& path : {std::string("/nonexistent/model.stp"), junk, empty}) {
    // The sample is opened again before each bad file, so the checks below prove that a failed
    // open removes the model that was there, not merely that nothing was added.
    OpenSample();
    std::string error;
    EXPECT_FALSE(m_session.Open(path, &error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_TRUE(Shown().empty()) << path;
    EXPECT_EQ(m_session.InstanceCount(), 0) << path;
  }
}

TEST_F(OcctSessionTest, SamplesOfEverySizeOpenWithTheirInstances) {
  struct Case {
    const char* instances;
    int expected;
  };
  // 40: a module of 25 and a partial one.
  const Case cases[] = {{"40", 40}, {"large", kSampleInstancesLarge}, {"small", kSampleInstances}};
  CTempDir dir;
  for (const Case& c : cases) {
    HostOptions options;
    options.bare = true;
    options.args = {"--instances", c.instances, dir.File("sample.stp")};
    const HostRun made = RunHost(KALVOR_MAKE_SAMPLE, dir.Path().string(), options);
    ASSERT_EQ(made.exitCode, 0) << c.instances << made.err;
    std::string error;
    ASSERT_TRUE(m_session.Open(dir.File("sample.stp"), &error)) << error;
    EXPECT_EQ(m_session.InstanceCount(), c.expected) << c.instances;
  }
  // Relies on the order of the cases: "small" runs last, so sample.stp now holds the default size.
  // Only the file sizes are compared, not the contents.
  EXPECT_EQ(ReadFileBytes(dir.File("sample.stp")).size(), ReadFileBytes(KALVOR_SAMPLE).size())
      << "the default size is the bundled sample";
  // One below the range, one above it, a word that is no size, a number with trailing text and an
  // empty value. Each must be refused before a file is written.
  for (const char* wrong : {"0", "100001", "huger", "12x", ""}) {
    HostOptions options;
    options.bare = true;
    options.args = {"--instances", wrong, dir.File("wrong.stp")};
    const HostRun refused = RunHost(KALVOR_MAKE_SAMPLE, dir.Path().string(), options);
    EXPECT_EQ(refused.exitCode, 2) << wrong;
    EXPECT_EQ(refused.err.rfind("kalvor-make-sample: --instances needs 1 to 100000", 0), 0u)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("wrong.stp")));
  }
}

TEST(OcctSessionDisplayTest, MissingDisplayIsAFailureWithAPlainMessage) {
  // Copied into a string, because the pointer from getenv may not outlive the changes to the
  // environment below.
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  struct Case {
    const char* display;
    const char* says;
  };
  // A null display means that the variable is removed; ":9876" is a well-formed name on which no
  // server is expected.
  const Case cases[] = {{nullptr, "DISPLAY is not set"}, {":9876", "Cannot open the X display"}};
  for (const Case& c : cases) {
    if (c.display) {
      setenv("DISPLAY", c.display, 1);
    } else {
      unsetenv("DISPLAY");
    }
    COcctSession session;
    std::string error;
    EXPECT_FALSE(session.Initialize(320, 240, 0, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_FALSE(session.IsReady());
  }
  // Later tests need the private server's display again. The loop uses EXPECT and not ASSERT, so a
  // failed case still gets here.
  setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
