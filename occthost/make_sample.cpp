// Writes the bundled sample assembly as a STEP file.
#include <STEPCAFControl_Writer.hxx>
#include <XCAFApp_Application.hxx>
#include <cstdio>

#include "occthost/sample_assembly.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kalvor-make-sample OUT.stp\n");
    return 2;
  }
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
  BuildSampleAssembly(document);
  STEPCAFControl_Writer writer;
  writer.SetColorMode(true);
  writer.SetNameMode(true);
  if (!writer.Transfer(document, STEPControl_AsIs) || writer.Write(argv[1]) != IFSelect_RetDone) {
    std::fprintf(stderr, "kalvor-make-sample: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
