// What the real host's view renders with and how: straight into the
// window, the swap interval, the lights, the model's triangles, the depth
// range of a turn and what a frame asks of the X server.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <Graphic3d_CView.hxx>
#include <Graphic3d_Camera.hxx>
#include <Graphic3d_RenderingParams.hxx>
#include <Image_AlienPixMap.hxx>
#include <OpenGl_FrameStats.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <Xw_Window.hxx>
#include <gp_Trsf.hxx>

// Xlib's macros clash with the kernel's names: its headers come last.
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "occthost/occt_session.h"
#include "private_xvfb.h"
#include "support/temp_dir.h"

using namespace kalvor;

namespace {

// A box of 30 x 20 x 10: six planar faces, two triangles each.
const long long kBoxTriangles = 12;

// Each test's models and pictures in a folder of its own, so that tests
// running at once never share a file.
class OcctRenderingTest : public ::testing::Test {
 protected:
  std::string TempFile(const std::string& name) const { return m_dir.File(name); }
  std::string WriteBox() const;
  std::string WriteBoxes(int count) const;

 private:
  CTempDir m_dir;
};

std::string OcctRenderingTest::WriteBox() const {
  const std::string path = TempFile("box.brep");
  BRepTools::Write(BRepPrimAPI_MakeBox(30, 20, 10).Shape(), path.c_str());
  return path;
}

// An assembly of the same box placed count times, as STEP.
std::string OcctRenderingTest::WriteBoxes(int count) const {
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  const TDF_Label box = shapes->AddShape(BRepPrimAPI_MakeBox(30, 20, 10).Shape(), false);
  const TDF_Label top = shapes->NewShape();
  for (int i = 0; i < count; ++i) {
    gp_Trsf move;
    move.SetTranslation(gp_Vec(50.0 * i, 0, 0));
    shapes->AddComponent(top, box, TopLoc_Location(move));
  }
  shapes->UpdateAssemblies();
  const std::string path = TempFile("boxes.stp");
  STEPCAFControl_Writer writer;
  EXPECT_TRUE(writer.Transfer(document, STEPControl_AsIs));
  EXPECT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
  XCAFApp_Application::GetApplication()->Close(document);
  return path;
}

// The pixels of the view's window as the X server holds them, row by row.
std::vector<unsigned long> WindowPixels(const COcctSession& session) {
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  const Window window = static_cast<Window>(session.View()->Window()->NativeHandle());
  const GraphicsInfo& graphics = session.Graphics();
  XImage* image =
      XGetImage(display.get(), window, 0, 0, graphics.width, graphics.height, AllPlanes, ZPixmap);
  std::vector<unsigned long> pixels;
  if (image == nullptr) return pixels;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
  }
  XDestroyImage(image);
  return pixels;
}

// Mean of red, green and blue, 0 to 1, at the centre of a snapshot.
double CentreBrightness(const std::string& png) {
  Image_AlienPixMap image;
  if (!image.Load(png.c_str())) return -1;
  const Quantity_Color colour =
      image.PixelColor(static_cast<int>(image.SizeX() / 2), static_cast<int>(image.SizeY() / 2))
          .GetRGB();
  return (colour.Red() + colour.Green() + colour.Blue()) / 3;
}

// True when a pixel as X holds it has the colour of an image's pixel.
bool SameColour(unsigned long pixel, const Quantity_Color& colour) {
  const double channels[3] = {colour.Red(), colour.Green(), colour.Blue()};
  for (int i = 0; i < 3; ++i) {
    const long window = static_cast<long>((pixel >> (16 - 8 * i)) & 0xff);
    if (window != std::lround(channels[i] * 255.0)) return false;
  }
  return true;
}

TEST_F(OcctRenderingTest, FramesGoStraightIntoTheWindowAndShowWhatTheSnapshotShows) {
  COcctSession session;
  std::string error;
  ASSERT_TRUE(session.Initialize(320, 240, 0, &error)) << error;
  ASSERT_TRUE(session.Open(WriteBox(), &error)) << error;
  ASSERT_TRUE(session.SetDisplayMode(kModeShaded));
  // The kernel's estimate of the memory each frame uses, taken every frame.
  Graphic3d_RenderingParams& params = session.View()->ChangeRenderingParams();
  params.CollectedStats = Graphic3d_RenderingParams::PerfCounters_EstimMem;
  params.StatsUpdateInterval = 0.0f;
  const double axis[3] = {0.0, 1.0, 0.0};
  ASSERT_TRUE(session.Rotate(axis, 30.0, 2));
  const Handle(OpenGl_FrameStats)& stats =
      Handle(OpenGl_GraphicDriver)::DownCast(session.View()->Viewer()->Driver())
          ->GetSharedContext()
          ->FrameStats();
  ASSERT_GT(stats->CounterValue(Graphic3d_FrameStatsCounter_EstimatedBytesGeom), 0u)
      << "the frames were counted";
  EXPECT_EQ(stats->CounterValue(Graphic3d_FrameStatsCounter_EstimatedBytesFbos), 0u)
      << "no off-screen buffer between the scene and the window";

  // Taken before any snapshot: the window's colours must not depend on one.
  const std::vector<unsigned long> window = WindowPixels(session);
  ASSERT_EQ(window.size(), 320u * 240u);
  const std::string snapshot = TempFile("straight.png");
  ASSERT_TRUE(session.Snapshot(snapshot));
  Image_AlienPixMap image;
  ASSERT_TRUE(image.Load(snapshot.c_str()));
  ASSERT_EQ(image.SizeX(), 320u);
  ASSERT_EQ(image.SizeY(), 240u);
  // The snapshot is drawn off screen, its rows the other way up: where two
  // edges tie for a pixel, the other may win it. A wrong colour space, a
  // flipped or shifted picture or a missing model differ on far more.
  size_t differing = 0;
  for (size_t y = 0; y < 240; ++y) {
    for (size_t x = 0; x < 320; ++x) {
      differing += !SameColour(window[y * 320 + x], image.PixelColor(x, y).GetRGB());
    }
  }
  EXPECT_LE(differing, window.size() / 1000) << "pixels of the window unlike the snapshot";
  // The frame shows the model, not only the background.
  size_t background = 0;
  for (unsigned long pixel : window) background += pixel == window[0];
  EXPECT_LT(background, window.size() * 19 / 20);
}

// The depth range the kernel would fit to the scene for the camera as it is.
struct DepthRange {
  double zNear;
  double zFar;
};
DepthRange KernelFit(const COcctSession& session) {
  const Handle(Graphic3d_CView)& view = session.View()->View();
  DepthRange range{0.0, 0.0};
  session.View()->Camera()->ZFitAll(1.0, view->MinMaxValues(false), view->MinMaxValues(true),
                                    range.zNear, range.zFar);
  return range;
}

TEST_F(OcctRenderingTest, DepthRangeFittedForATurnHoldsAtEveryStep) {
  COcctSession session;
  std::string error;
  ASSERT_TRUE(session.Initialize(160, 120, 0, &error)) << error;
  // A long row of boxes: seen end on, it is far deeper than seen side on.
  ASSERT_TRUE(session.Open(WriteBoxes(5), &error)) << error;
  ASSERT_TRUE(session.SetDisplayMode(kModeShaded));
  const Handle(Graphic3d_Camera)& camera = session.View()->Camera();
  const DepthRange start = KernelFit(session);
  bool deeperThanAtStart = false;
  DepthRange used{0.0, 0.0};
  const double axis[3] = {0.0, 1.0, 0.0};
  ASSERT_TRUE(session.Rotate(axis, 15.0, 24, [&](int step) {
    const DepthRange needed = KernelFit(session);
    if (step == 1) used = {camera->ZNear(), camera->ZFar()};
    EXPECT_EQ(camera->ZNear(), used.zNear) << "fitted once for the turn, step " << step;
    EXPECT_EQ(camera->ZFar(), used.zFar) << "step " << step;
    EXPECT_LE(camera->ZNear(), needed.zNear) << "nothing cut in front, step " << step;
    EXPECT_GE(camera->ZFar(), needed.zFar) << "nothing cut behind, step " << step;
    deeperThanAtStart |= needed.zNear < start.zNear || needed.zFar > start.zFar;
  }));
  EXPECT_TRUE(deeperThanAtStart) << "a range fitted to the first view alone would cut the row";
}

// X requests a call sends on the view's connection (the current context's).
template <typename Call>
unsigned long RequestsOf(Display* display, const Call& call) {
  const unsigned long before = NextRequest(display);
  call();
  XFlush(display);
  return NextRequest(display) - before;
}

TEST_F(OcctRenderingTest, FrameOfATurnAsksTheServerNoMoreThanAClearAndSwap) {
  COcctSession session;
  std::string error;
  ASSERT_TRUE(session.Initialize(160, 120, 0, &error)) << error;
  ASSERT_TRUE(session.Open(WriteBoxes(3), &error)) << error;
  Display* display = glXGetCurrentDisplay();
  const GLXDrawable window = glXGetCurrentDrawable();
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(window, static_cast<GLXDrawable>(session.View()->Window()->NativeHandle()));
  const double axis[3] = {0.0, 1.0, 0.0};
  const int frames = 20;
  // What a call costs whatever its steps cancels out between the two turns.
  const unsigned long oneStep = RequestsOf(display, [&] { session.Rotate(axis, 1.0, 1); });
  const unsigned long turn = RequestsOf(display, [&] { session.Rotate(axis, 1.0, frames + 1); });
  // The floor: frames that only clear the window and swap.
  const unsigned long clearAndSwap = RequestsOf(display, [&] {
    for (int i = 0; i < frames; ++i) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glXSwapBuffers(display, window);
    }
  });
  EXPECT_GT(clearAndSwap, 0u) << "the swaps are counted";
  EXPECT_EQ(turn - oneStep, clearAndSwap)
      << "requests of " << frames << " frames of a turn and of the floor";
}

TEST_F(OcctRenderingTest, SwapIntervalIsAskedAndReadBackWhereGlxAllows) {
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  ASSERT_NE(display, nullptr);
  const std::string extensions =
      " " + std::string(glXQueryExtensionsString(display.get(), DefaultScreen(display.get()))) +
      " ";
  const bool ext = extensions.find(" GLX_EXT_swap_control ") != std::string::npos;
  const bool mesa = extensions.find(" GLX_MESA_swap_control ") != std::string::npos;
  for (int interval : {0, 1}) {
    COcctSession session;
    std::string error;
    ASSERT_TRUE(session.Initialize(64, 48, interval, &error)) << error;
    const SwapIntervalGrant& swap = session.Graphics().swap;
    EXPECT_EQ(swap.requested, interval);
    if (ext || mesa) {
      EXPECT_EQ(swap.extension, ext ? "GLX_EXT_swap_control" : "GLX_MESA_swap_control");
      EXPECT_EQ(swap.granted, interval);
    } else {
      EXPECT_EQ(swap.extension, "");
      EXPECT_EQ(swap.granted, -1) << "nothing to read it back with";
    }
  }
}

TEST_F(OcctRenderingTest, GraphicsAreReadFromTheDriverAndTheWindow) {
  COcctSession session;
  std::string error;
  ASSERT_TRUE(session.Initialize(200, 100, 0, &error)) << error;
  const GraphicsInfo& graphics = session.Graphics();
  EXPECT_EQ(graphics.width, 200);
  EXPECT_EQ(graphics.height, 100);
  for (const std::string* text : {&graphics.renderer, &graphics.vendor, &graphics.version}) {
    EXPECT_FALSE(text->empty());
    EXPECT_NE(*text, "unknown");
  }
  // The version starts with the OpenGL version number, as "4.5 (...)".
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(graphics.version[0]))) << graphics.version;
  EXPECT_EQ(graphics.visual.rfind("0x", 0), 0u) << graphics.visual;
  EXPECT_NE(graphics.visual.find(" depth 24"), std::string::npos) << graphics.visual;
}

TEST_F(OcctRenderingTest, TrianglesAreCountedForEveryInstance) {
  COcctSession session;
  std::string error;
  ASSERT_TRUE(session.Initialize(64, 48, 0, &error)) << error;
  EXPECT_EQ(session.TriangleCount(), 0) << "no model";
  ASSERT_TRUE(session.Open(WriteBox(), &error)) << error;
  EXPECT_EQ(session.TriangleCount(), kBoxTriangles);
  ASSERT_TRUE(session.Open(WriteBoxes(3), &error)) << error;
  EXPECT_EQ(session.InstanceCount(), 3);
  EXPECT_EQ(session.TriangleCount(), 3 * kBoxTriangles);
}

TEST_F(OcctRenderingTest, HeadlightFollowsTheCamera) {
  COcctSession session;
  std::string error;
  ASSERT_TRUE(session.Initialize(160, 120, 0, &error)) << error;
  ASSERT_TRUE(session.Open(WriteBox(), &error)) << error;
  ASSERT_TRUE(session.SetDisplayMode(kModeShaded));
  session.View()->SetProj(V3d_Zpos);
  session.View()->FitAll(0.01, false);
  session.Zoom(1.0);
  const std::string front = TempFile("lit-front.png");
  ASSERT_TRUE(session.Snapshot(front));
  // Half a turn: the camera looks at the opposite face.
  const double axis[3] = {0.0, 1.0, 0.0};
  ASSERT_TRUE(session.Rotate(axis, 180.0, 1));
  const std::string back = TempFile("lit-back.png");
  ASSERT_TRUE(session.Snapshot(back));
  const double lit = CentreBrightness(front);
  EXPECT_GT(lit, 0.5) << "a face turned to the camera is well lit";
  EXPECT_NEAR(CentreBrightness(back), lit, 0.02)
      << "and so is the face behind it, seen from behind";
}

}  // namespace
