/*
 * Models a fixed set of solids once each and then builds an assembly that only refers to them.
 * MakePart's shapes become labels in the document; modules place those labels as components, and
 * the top assembly places the modules the same way, so a larger instance count adds references and
 * not geometry. The parts must exist before the modules that use them, and the assemblies are
 * brought up to date once at the end.
 */
#include "occthost/sample_assembly.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Quantity_Color.hxx>
#include <Standard_Failure.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <algorithm>
#include <cmath>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <string>

namespace kalvor {

namespace {

// Rounds every edge; a shape the fillet cannot round stays as it is.
TopoDS_Shape Filleted(const TopoDS_Shape& shape, double radius) {
  // A fillet can fail by throwing or by leaving IsDone() false; both ways end at the last return,
  // with the shape unrounded.
  try {
    BRepFilletAPI_MakeFillet fillet(shape);
    // The explorer reaches an edge through each face that has it, so a box's 12 edges come up 24
    // times; adding an edge that is already in a contour changes nothing.
    for (TopExp_Explorer edge(shape, TopAbs_EDGE); edge.More(); edge.Next()) {
      fillet.Add(radius, TopoDS::Edge(edge.Current()));
    }
    fillet.Build();
    if (fillet.IsDone()) return fillet.Shape();
  } catch (const Standard_Failure&) {
  }
  return shape;
}

TopoDS_Shape Cylinder(double x, double y, double z, double radius, double height) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, z), gp::DZ()), radius, height).Shape();
}

// Four kinds of part, each in six sizes.
TopoDS_Shape MakePart(int index) {
  // Integer division makes the size step: index 9 gives 9 / 4 = 2, so s = 1.3, and 9 % 4 = 1 picks
  // the plate.
  const double s = 1.0 + 0.15 * (index / 4);
  switch (index % 4) {
    case 0:  // a block with every edge rounded
      return Filleted(BRepPrimAPI_MakeBox(30 * s, 20 * s, 12 * s).Shape(), 2.0 * s);
    case 1: {  // a plate drilled with a row of holes
      TopoDS_Shape plate = Filleted(BRepPrimAPI_MakeBox(40 * s, 24 * s, 5 * s).Shape(), 1.0);
      // The drill starts 1 below the plate and ends above it, so no cap lies on a face of the
      // plate. At s = 1 it spans z -1 to 8 through a plate from 0 to 5.
      for (int hole = 0; hole < 4; ++hole) {
        plate =
            BRepAlgoAPI_Cut(plate, Cylinder((6 + 9.3 * hole) * s, 12 * s, -1, 2.5 * s, 7 * s + 2))
                .Shape();
      }
      return plate;
    }
    case 2: {  // a flange: a disc and a hub, bored through
      // Disc and hub are rounded before they are joined, so the edge where they meet stays sharp.
      const TopoDS_Shape disc = Filleted(Cylinder(0, 0, 0, 18 * s, 4 * s), 1.0);
      const TopoDS_Shape hub = Filleted(Cylinder(0, 0, 0, 8 * s, 14 * s), 1.0);
      const TopoDS_Shape body = BRepAlgoAPI_Fuse(disc, hub).Shape();
      return BRepAlgoAPI_Cut(body, Cylinder(0, 0, -1, 4 * s, 14 * s + 2)).Shape();
    }
    default: {  // an angle bracket with a slot
      const TopoDS_Shape foot = BRepPrimAPI_MakeBox(30 * s, 16 * s, 4 * s).Shape();
      const TopoDS_Shape wall = BRepPrimAPI_MakeBox(4 * s, 16 * s, 22 * s).Shape();
      // Joined first and rounded after, so the fillet also takes in the inner corner between foot
      // and wall.
      const TopoDS_Shape angle = Filleted(BRepAlgoAPI_Fuse(foot, wall).Shape(), 0.8);
      return BRepAlgoAPI_Cut(
                 angle,
                 BRepPrimAPI_MakeBox(gp_Pnt(12 * s, 5 * s, -1), 12 * s, 6 * s, 4 * s + 2).Shape())
          .Shape();
    }
  }
}

TopLoc_Location At(double x, double y, double z, double turnDegrees = 0.0) {
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp::Origin(), gp::DZ()), turnDegrees * M_PI / 180.0);
  gp_Trsf move;
  move.SetTranslation(gp_Vec(x, y, z));
  // The right-hand factor acts first: the part turns about its own origin and is then moved, so
  // its origin lands on (x, y, z) whatever the turn.
  return TopLoc_Location(move * turn);
}

}  // namespace

void BuildSampleAssembly(const Handle(TDocStd_Document) & document, int instances) {
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  Handle(XCAFDoc_ColorTool) colors = XCAFDoc_DocumentTool::ColorTool(document->Main());
  TDF_Label parts[kSampleUniqueParts];
  for (int i = 0; i < kSampleUniqueParts; ++i) {
    // False keeps each shape one part; the boolean results are compounds, which would otherwise be
    // split up as assemblies.
    parts[i] = shapes->AddShape(MakePart(i), false);
    TDataStd_Name::Set(parts[i], ("Part " + std::to_string(i + 1)).c_str());
    const double hue = 360.0 * i / kSampleUniqueParts;
    colors->SetColor(parts[i], Quantity_Color(hue, 0.6, 0.85, Quantity_TOC_HLS), XCAFDoc_ColorGen);
  }
  const TDF_Label top = shapes->NewShape();
  TDataStd_Name::Set(top, "Sample gearbox");
  // Rounds up: 150 instances make 6 modules, 151 make 7, the last with a single instance.
  const int modules = (instances + kSampleInstancesPerModule - 1) / kSampleInstancesPerModule;
  // Three columns for the bundled sample, a square grid beyond.
  const int columns = std::max(3, static_cast<int>(std::ceil(std::sqrt(modules))));
  for (int m = 0; m < modules; ++m) {
    const TDF_Label module = shapes->NewShape();
    TDataStd_Name::Set(module, ("Module " + std::to_string(m + 1)).c_str());
    const int count =
        std::min(kSampleInstancesPerModule, instances - m * kSampleInstancesPerModule);
    for (int j = 0; j < count; ++j) {
      // Each module starts 7 parts further on. A full one shows all 24 parts, the first of them
      // twice, at j = 0 and j = 24.
      const int part = (m * 7 + j) % kSampleUniqueParts;
      shapes->AddComponent(module, parts[part], At(60.0 * (j % 5), 50.0 * (j / 5), 0, 15.0 * j));
    }
    shapes->AddComponent(
        top, module, At(330.0 * (m % columns), 280.0 * (m / columns), 40.0 * (m % kSampleModules)));
  }
  // Rebuilds the assemblies' compound shapes from the components added above.
  shapes->UpdateAssemblies();
}

}  // namespace kalvor
