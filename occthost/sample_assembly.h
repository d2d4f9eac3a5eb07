// The bundled sample: an assembly of filleted and boolean parts, the kind
// of model whose display a user wants to time.
#pragma once

#include <TDocStd_Document.hxx>

const int kSampleUniqueParts = 24;
const int kSampleModules = 6;
const int kSampleInstancesPerModule = 25;
const int kSampleInstances = kSampleModules * kSampleInstancesPerModule;

// Builds the sample into the empty document: a top assembly of modules,
// each a sub-assembly of part instances, with names and colours.
void BuildSampleAssembly(const Handle(TDocStd_Document) & document);
