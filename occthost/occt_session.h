// The real host's model and view: an assembly document and one 3D view on
// an X display, rendered with OpenGL.
#pragma once

#include <AIS_InteractiveContext.hxx>
#include <AIS_ListOfInteractive.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <TDocStd_Document.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>
#include <functional>
#include <string>

#include "occthost/glx_display.h"

namespace kalvor {

// Display modes of the view, as the visualization record carries them.
const int kModeWireframe = 1;
const int kModeShaded = 3;

// What the view renders with, as users compare machines by it.
struct GraphicsInfo {
  std::string renderer;
  std::string vendor;
  std::string version;
  int width = 0;
  int height = 0;
  std::string visual;
  SwapIntervalGrant swap;
};

class COcctSession {
 public:
  COcctSession();
  virtual ~COcctSession();

  // Connects to the X display and makes the viewer with one view in a
  // window of the given size, asking the driver for the swap interval (0:
  // frames not held back for the display; 1: one per refresh). On failure
  // says why in error.
  bool Initialize(int width, int height, int swapInterval, std::string* error);
  void Terminate();
  bool IsReady() const { return !m_view.IsNull(); }
  // Valid after a successful Initialize.
  const GraphicsInfo& Graphics() const { return m_graphics; }

  // Reads a STEP file (IGES and BREP by their extension) into a new
  // document, shows every free shape in the current display mode, fits the
  // view and renders. On failure the view stays empty.
  bool Open(const std::string& path, std::string* error);

  // Each renders one frame and returns when it is finished on the GPU.
  void Zoom(double scale);
  // Turns the camera about the axis through the view centre by angle
  // degrees, steps times, rendering a frame after each step, and returns
  // when the frames are finished on the GPU. False for a zero axis.
  // afterStep, when given, is called with the step's number (1 to steps)
  // once its frame is drawn.
  bool Rotate(const double axis[3], double angleDegrees, int steps,
              const std::function<void(int)>& afterStep = {});
  // False for a mode other than kModeWireframe and kModeShaded.
  bool SetDisplayMode(int mode);
  // Recomputes every presentation from the model, then renders.
  void Regenerate();

  int DisplayMode() const { return m_mode; }
  // Leaf instances of the open document, and frames rendered so far.
  int InstanceCount() const { return m_instances; }
  // Triangles of the open document's tessellation, counted once for every
  // instance that shows them.
  long long TriangleCount() const { return m_triangles; }
  long long FramesRendered() const { return m_frames; }
  const Handle(V3d_View) & View() const { return m_view; }
  const Handle(AIS_InteractiveContext) & Context() const { return m_context; }
  bool Snapshot(const std::string& pngPath);

 private:
  // Fits the depth range to the scene as it can be seen from any turn of
  // the camera about its centre: one fit serves a whole rotation.
  void FitDepth();
  // Draws a frame; FinishFrames waits until the GPU has finished those
  // drawn.
  void RenderFrame();
  void FinishFrames();
  // Fits the depth range, then draws a frame and waits for it: after a
  // change of the scene or of the camera's distance.
  void RenderFittedFrame();
  void ClearModel();
  // Reads what the view renders with and asks for the swap interval.
  void ReadGraphics(const Handle(Xw_Window) & window, int swapInterval);

  Handle(Aspect_DisplayConnection) m_display;
  Handle(OpenGl_GraphicDriver) m_driver;
  Handle(V3d_Viewer) m_viewer;
  Handle(V3d_View) m_view;
  Handle(AIS_InteractiveContext) m_context;
  Handle(TDocStd_Document) m_document;
  AIS_ListOfInteractive m_shown;
  GraphicsInfo m_graphics;
  int m_mode;
  int m_instances;
  long long m_triangles;
  long long m_frames;
};

}  // namespace kalvor
