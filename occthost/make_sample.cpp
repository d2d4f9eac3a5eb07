// Writes the sample assembly as a STEP file, in the bundled size or larger.
#include <CLI/CLI.hpp>
#include <STEPCAFControl_Writer.hxx>
#include <XCAFApp_Application.hxx>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kalvor_version.h"
#include "occthost/sample_assembly.h"

using namespace kalvor;

namespace {

// The instance count a size names, or 0 when it names none.
int Instances(const std::string& size) {
  if (size == "small") return kSampleInstances;
  if (size == "large") return kSampleInstancesLarge;
  if (size == "huge") return kSampleInstancesHuge;
  char* end = nullptr;
  const long count = std::strtol(size.c_str(), &end, 10);
  // strtol would skip leading blanks and take a sign, so the first character must be a digit; "+5"
  // and " 5" are refused. The end test refuses "12a".
  const bool whole =
      !size.empty() && std::isdigit(static_cast<unsigned char>(size[0])) && *end == '\0';
  // A number too large for long comes back as LONG_MAX and fails the upper limit, so the cast to
  // int cannot overflow.
  return whole && count >= 1 && count <= 100000 ? static_cast<int>(count) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Writes the sample assembly (filleted and drilled parts in sub-assemblies\n"
      "of 25, with names and colours) as a STEP file.",
      "kalvor-make-sample"};
  app.set_version_flag("--version", "kalvor-make-sample " KALVOR_VERSION);
  std::string out;
  std::string size = "small";
  app.add_option("out", out, "the STEP file to write")->required()->type_name("OUT.stp");
  app.add_option("--instances", size,
                 "part instances: 1 to 100000, or small (150, the bundled sample), large "
                 "(1500) or huge (15000)")
      ->type_name("N|small|large|huge")
      ->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    return app.exit(done);
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "kalvor-make-sample: %s\n(see --help)\n", error.what());
    return 2;
  }
  // Checked before any document is made, so a bad size leaves no file behind.
  const int instances = Instances(size);
  if (instances == 0) {
    std::fprintf(stderr,
                 "kalvor-make-sample: --instances needs 1 to 100000, small, large or huge, not "
                 "%s\n(see --help)\n",
                 size.c_str());
    return 2;
  }
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
  BuildSampleAssembly(document, instances);
  STEPCAFControl_Writer writer;
  // The writer needs both modes on to carry the assembly's colours and names into the file.
  writer.SetColorMode(true);
  writer.SetNameMode(true);
  // Transfer builds the STEP model in memory and Write puts it on disk; after a failed Transfer,
  // Write is not tried. Either failure ends with status 1, apart from the 2 of a wrong command
  // line.
  if (!writer.Transfer(document, STEPControl_AsIs) ||
      writer.Write(out.c_str()) != IFSelect_RetDone) {
    std::fprintf(stderr, "kalvor-make-sample: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
