#include "occthost/occt_session.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Graphic3d_CView.hxx>
#include <Graphic3d_Camera.hxx>
#include <Graphic3d_ZLayerSettings.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <NCollection_DataMap.hxx>
#include <OpenGl_Caps.hxx>
#include <OpenGl_Context.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_SequenceOfInteger.hxx>
#include <TDF_LabelMapHasher.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <V3d_AmbientLight.hxx>
#include <V3d_DirectionalLight.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XCAFPrs_AISObject.hxx>
#include <XCAFPrs_DocumentExplorer.hxx>
#include <Xw_Window.hxx>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include "occthost/x_server.h"

namespace kalvor {

namespace {

std::string Extension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// Reads the file into the document by the reader its extension names.
bool ReadInto(const std::string& path, Handle(TDocStd_Document) & document, std::string* error) {
  const std::string extension = Extension(path);
  if (extension == "igs" || extension == "iges") {
    IGESCAFControl_Reader reader;
    reader.SetColorMode(true);
    reader.SetNameMode(true);
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone || !reader.Transfer(document)) {
      *error = "Cannot read the IGES file " + path;
      return false;
    }
    return true;
  }
  if (extension == "brep") {
    TopoDS_Shape shape;
    BRep_Builder builder;
    if (!BRepTools::Read(shape, path.c_str(), builder) || shape.IsNull()) {
      *error = "Cannot read the BREP file " + path;
      return false;
    }
    XCAFDoc_DocumentTool::ShapeTool(document->Main())->AddShape(shape);
    return true;
  }
  STEPCAFControl_Reader reader;
  reader.SetColorMode(true);
  reader.SetNameMode(true);
  reader.SetLayerMode(true);
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone || !reader.Transfer(document)) {
    *error = "Cannot read the STEP file " + path;
    return false;
  }
  return true;
}

int AisMode(int mode) { return mode == kModeShaded ? AIS_Shaded : AIS_WireFrame; }

std::string GlString(const Handle(OpenGl_Context) & gl, GLenum name) {
  const GLubyte* text = gl->core11fwd->glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "unknown";
}

long long ShapeTriangles(const TopoDS_Shape& shape) {
  long long triangles = 0;
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
    TopLoc_Location location;
    const Handle(Poly_Triangulation)& mesh =
        BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location);
    if (!mesh.IsNull()) triangles += mesh->NbTriangles();
  }
  return triangles;
}

// Nothing is ever drawn in the layers over the scene (no highlighting, no
// labels), so the depth buffer need not be cleared again for them: that is a
// second clear of the whole buffer every frame, for nothing.
void KeepDepthForOverlays(const Handle(V3d_Viewer) & viewer) {
  TColStd_SequenceOfInteger layers;
  viewer->GetAllZLayers(layers);
  for (const int layer : layers) {
    Graphic3d_ZLayerSettings settings = viewer->ZLayerSettings(layer);
    if (!settings.IsImmediate() || !settings.ToClearDepth()) continue;
    settings.SetClearDepth(false);
    viewer->SetZLayerSettings(layer, settings);
  }
}

// Bounds that hold the box however the camera turns about centre: the
// sphere about centre through the box's farthest corner, spanned along the
// line of sight. Turning keeps the eye as far from the centre, so a depth
// range fitted to them holds for the whole turn.
Bnd_Box BoundsForAnyTurn(const Bnd_Box& box, const gp_Pnt& centre, const gp_Dir& sight) {
  if (box.IsVoid() || box.IsOpen()) return box;
  double low[3];
  double high[3];
  box.Get(low[0], low[1], low[2], high[0], high[1], high[2]);
  double farthest = 0.0;
  for (int corner = 0; corner < 8; ++corner) {
    const gp_Pnt point((corner & 1) != 0 ? high[0] : low[0], (corner & 2) != 0 ? high[1] : low[1],
                       (corner & 4) != 0 ? high[2] : low[2]);
    farthest = std::max(farthest, point.SquareDistance(centre));
  }
  const gp_Vec radius = gp_Vec(sight) * std::sqrt(farthest);
  Bnd_Box bounds;
  bounds.Add(centre.Translated(radius));
  bounds.Add(centre.Translated(-radius));
  return bounds;
}

}  // namespace

COcctSession::COcctSession()
    : m_mode(kModeWireframe), m_instances(0), m_triangles(0), m_frames(0) {}

COcctSession::~COcctSession() { Terminate(); }

bool COcctSession::Initialize(int width, int height, int swapInterval, std::string* error) {
  Terminate();
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') {
    *error = "No X display: DISPLAY is not set (start an X server, for example Xvfb)";
    return false;
  }
  try {
    m_display = new Aspect_DisplayConnection();
    if (!ServerHasGlx(m_display->GetDisplayAspect())) {
      *error = std::string("The X display ") + display +
               " has no OpenGL: its server lacks the GLX extension";
      Terminate();
      return false;
    }
    m_driver = new OpenGl_GraphicDriver(m_display);
    // The window's own buffer for whatever is drawn over the scene; the
    // scene itself goes straight into the window (see the view below).
    m_driver->ChangeOptions().useSystemBuffer = true;
    // The kernel's own request cannot ask GLX for 0; it is made below, and
    // the same value here keeps the kernel from asking again.
    m_driver->ChangeOptions().swapInterval = swapInterval;
    m_viewer = new V3d_Viewer(m_driver);
    KeepDepthForOverlays(m_viewer);
    // Lit from the eye, as CAD viewers light a model: a headlight that
    // turns with the camera, and an ambient light for faces turned away.
    Handle(V3d_DirectionalLight) headlight = new V3d_DirectionalLight(V3d_Zneg, Quantity_NOC_WHITE);
    headlight->SetHeadlight(true);
    m_viewer->AddLight(headlight);
    m_viewer->AddLight(new V3d_AmbientLight(Quantity_NOC_WHITE));
    m_viewer->SetLightOn();
    m_context = new AIS_InteractiveContext(m_viewer);
    Handle(Xw_Window) window = new Xw_Window(m_display, "Kalvor", 0, 0, width, height);
    m_view = m_viewer->CreateView();
    m_view->SetImmediateUpdate(false);
    // The kernel fits the depth range to the scene before every frame, and
    // asks the X server for the window's size twice to do it: the frames of
    // a turn wait for two round trips each. The range is fitted here instead
    // when the scene or the camera's distance may have changed, and once for
    // a whole turn (see FitDepth).
    m_view->SetAutoZFitMode(false);
    // Nothing is drawn over the scene between frames (no highlighting, no
    // rubber band), so the scene needs no cached copy: it is drawn straight
    // into the window's back buffer, not into an off-screen buffer copied to
    // the window at every frame, a cost that grows with the window, not with
    // the model.
    m_view->View()->SetImmediateModeDrawToFront(false);
    m_view->SetWindow(window);
    window->Map();
    m_view->SetProj(V3d_XposYnegZpos);
    RenderFittedFrame();
    // Drawing straight into the window, the kernel never sets the window's
    // sRGB conversion itself: frames would keep whatever state the last
    // off-screen drawing (a snapshot) left, and before any, shade in the
    // wrong colour space. It is set once, as the kernel sets it for a window
    // that converts, so that the window shows what a snapshot shows.
    const Handle(OpenGl_Context)& gl = m_driver->GetSharedContext(true);
    if (!gl.IsNull()) gl->SetFrameBufferSRGB(false);
    ReadGraphics(window, swapInterval);
  } catch (const Standard_Failure& failure) {
    *error =
        std::string("Cannot open the X display ") + display + ": " + failure.GetMessageString();
    Terminate();
    return false;
  }
  return true;
}

void COcctSession::ReadGraphics(const Handle(Xw_Window) & window, int swapInterval) {
  // The first frame has made the view's context current on its window.
  const Handle(OpenGl_Context)& gl = m_driver->GetSharedContext(true);
  m_graphics = GraphicsInfo();
  if (!gl.IsNull()) {
    m_graphics.renderer = GlString(gl, GL_RENDERER);
    m_graphics.vendor = GlString(gl, GL_VENDOR);
    m_graphics.version = GlString(gl, GL_VERSION);
  }
  window->Size(m_graphics.width, m_graphics.height);
  void* display = m_display->GetDisplayAspect();
  m_graphics.visual = DescribeVisual(display, static_cast<unsigned long>(window->NativeHandle()));
  m_graphics.swap = RequestSwapInterval(display, static_cast<unsigned long>(window->NativeHandle()),
                                        swapInterval);
}

void COcctSession::Terminate() {
  ClearModel();
  m_view.Nullify();
  m_context.Nullify();
  m_viewer.Nullify();
  m_driver.Nullify();
  m_display.Nullify();
  m_mode = kModeWireframe;
}

void COcctSession::ClearModel() {
  if (!m_context.IsNull()) m_context->RemoveAll(false);
  m_shown.Clear();
  if (!m_document.IsNull() && m_document->CanClose() == CDM_CCS_OK) {
    XCAFApp_Application::GetApplication()->Close(m_document);
  }
  m_document.Nullify();
  m_instances = 0;
  m_triangles = 0;
}

bool COcctSession::Open(const std::string& path, std::string* error) {
  if (!IsReady()) {
    *error = "The viewer is not initialized";
    return false;
  }
  ClearModel();
  try {
    Handle(XCAFApp_Application) application = XCAFApp_Application::GetApplication();
    application->NewDocument("MDTV-XCAF", m_document);
    if (!ReadInto(path, m_document, error)) {
      ClearModel();
      RenderFittedFrame();
      return false;
    }
    TDF_LabelSequence roots;
    XCAFDoc_DocumentTool::ShapeTool(m_document->Main())->GetFreeShapes(roots);
    for (const TDF_Label& root : roots) {
      Handle(XCAFPrs_AISObject) shape = new XCAFPrs_AISObject(root);
      // Parts that carry a colour but no material of their own: the
      // kernel's default for them reflects a quarter of the light and
      // leaves them dim; a matte one shows their shape.
      shape->SetMaterial(Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_Plastered));
      m_context->Display(shape, AisMode(m_mode), -1, false);
      m_shown.Append(shape);
    }
    // Shown parts are tessellated by now; each part is counted once.
    NCollection_DataMap<TDF_Label, long long, TDF_LabelMapHasher> partTriangles;
    for (XCAFPrs_DocumentExplorer leaf(m_document, XCAFPrs_DocumentExplorerFlags_OnlyLeafNodes |
                                                       XCAFPrs_DocumentExplorerFlags_NoStyle);
         leaf.More(); leaf.Next()) {
      ++m_instances;
      const TDF_Label& part = leaf.Current().RefLabel;
      if (!partTriangles.IsBound(part)) {
        partTriangles.Bind(part, ShapeTriangles(XCAFDoc_ShapeTool::GetShape(part)));
      }
      m_triangles += partTriangles.Find(part);
    }
    m_view->FitAll(0.01, false);
    RenderFittedFrame();
  } catch (const Standard_Failure& failure) {
    *error = "Cannot open " + path + ": " + failure.GetMessageString();
    ClearModel();
    RenderFittedFrame();
    return false;
  }
  return true;
}

void COcctSession::Zoom(double scale) {
  if (!IsReady() || !(scale > 0.0)) return;
  const Handle(Graphic3d_Camera)& camera = m_view->Camera();
  camera->SetScale(camera->Scale() / scale);
  RenderFittedFrame();
}

bool COcctSession::Rotate(const double axis[3], double angleDegrees, int steps,
                          const std::function<void(int)>& afterStep) {
  const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  if (!IsReady() || !(length > 0.0)) return false;
  const gp_Dir direction(axis[0] / length, axis[1] / length, axis[2] / length);
  FitDepth();
  for (int i = 0; i < steps; ++i) {
    const Handle(Graphic3d_Camera)& camera = m_view->Camera();
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(camera->Center(), direction), angleDegrees * M_PI / 180.0);
    camera->Transform(turn);
    RenderFrame();
    if (afterStep) afterStep(i + 1);
  }
  FinishFrames();
  return true;
}

bool COcctSession::SetDisplayMode(int mode) {
  if (mode != kModeWireframe && mode != kModeShaded) return false;
  m_mode = mode;
  if (!IsReady()) return true;
  for (const Handle(AIS_InteractiveObject) & shape : m_shown) {
    m_context->SetDisplayMode(shape, AisMode(mode), false);
  }
  RenderFittedFrame();
  return true;
}

void COcctSession::Regenerate() {
  if (!IsReady()) return;
  for (const Handle(AIS_InteractiveObject) & shape : m_shown) {
    m_context->Redisplay(shape, false, true);
  }
  RenderFittedFrame();
}

bool COcctSession::Snapshot(const std::string& pngPath) {
  return IsReady() && m_view->Dump(pngPath.c_str());
}

void COcctSession::FitDepth() {
  const Handle(Graphic3d_Camera)& camera = m_view->Camera();
  const Handle(Graphic3d_CView)& view = m_view->View();
  const gp_Pnt centre = camera->Center();
  const gp_Dir sight = camera->Direction();
  // The model's own bounds, and all that is drawn, as the kernel's own fit
  // takes them.
  camera->ZFitAll(1.0, BoundsForAnyTurn(view->MinMaxValues(false), centre, sight),
                  BoundsForAnyTurn(view->MinMaxValues(true), centre, sight));
}

void COcctSession::RenderFrame() {
  m_view->Redraw();
  ++m_frames;
}

void COcctSession::FinishFrames() {
  // The frames are done when the GPU is done, not when they are queued.
  const Handle(OpenGl_Context)& gl = m_driver->GetSharedContext(true);
  if (!gl.IsNull()) gl->core11fwd->glFinish();
}

void COcctSession::RenderFittedFrame() {
  FitDepth();
  RenderFrame();
  FinishFrames();
}

}  // namespace kalvor
