#pragma once
// The font asset is the UI's dynamic font (engine/ui/Font.h): made from a font file's bytes.
#include "engine/ui/Font.h"
