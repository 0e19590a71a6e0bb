/*
 * Maps shader property names to engine ids, one accessor per name.
 */
#include "Source/Structs_and_enums/CharacterShaderProperties.h"

#include "engine/render/ShaderProperty.h"

namespace Source::Structs_and_enums {

// The function-local static puts the lookup off until the accessor's first call rather than
// program start, and C++ runs that initialisation once even if several threads arrive together.
// Later calls only return the stored id.
#define PROPERTY(Fn, Name)                                            \
  int CharacterShaderProperties::Fn() {                               \
    static const int id = engine::ShaderProperty::PropertyToID(Name); \
    return id;                                                        \
  }
PROPERTY(Color1Property, "_Color1")
PROPERTY(RimColor1Property, "_RimColor1")
PROPERTY(SpecularColor1Property, "_SpecularColor1")
PROPERTY(Color2Property, "_Color2")
PROPERTY(RimColor2Property, "_RimColor2")
PROPERTY(SpecularColor2Property, "_SpecularColor2")
PROPERTY(ColorLerpProperty, "_ColorLerp")
PROPERTY(TEXLerpProperty, "_TexLerp")
PROPERTY(DanceProperty, "_Dance")
PROPERTY(LengthProperty, "_Length")
PROPERTY(DTProperty, "_DT")
#undef PROPERTY

}  // namespace Source::Structs_and_enums
