// The bundled sample: an assembly of filleted and boolean parts, the kind
// of model whose display a user wants to time.
#pragma once

#include <TDocStd_Document.hxx>

namespace kalvor {

const int kSampleUniqueParts = 24;
const int kSampleModules = 6;
const int kSampleInstancesPerModule = 25;
const int kSampleInstances = kSampleModules * kSampleInstancesPerModule;
// The named sizes, for frame times against the model's size.
const int kSampleInstancesLarge = 1500;
const int kSampleInstancesHuge = 15000;

// Builds the sample into the empty document: a top assembly of modules,
// each a sub-assembly of up to 25 part instances, with names and colours,
// laid out in a grid that grows with the count. The default is the bundled
// sample; at least 1 instance.
void BuildSampleAssembly(const Handle(TDocStd_Document) & document,
                         int instances = kSampleInstances);

}  // namespace kalvor
