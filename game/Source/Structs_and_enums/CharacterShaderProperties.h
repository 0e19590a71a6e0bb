#pragma once
/// The crowd material's property ids, looked up once for the whole program.

namespace Source::Structs_and_enums {

struct CharacterShaderProperties {
  static int Color1Property();
  static int RimColor1Property();
  static int SpecularColor1Property();
  static int Color2Property();
  static int RimColor2Property();
  static int SpecularColor2Property();
  static int ColorLerpProperty();
  static int TEXLerpProperty();
  static int DanceProperty();
  static int LengthProperty();
  static int DTProperty();
};

}  // namespace Source::Structs_and_enums
