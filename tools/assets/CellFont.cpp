// Rewrites a bitmap font (PCF or BDF, read through FreeType) as a BDF file under another family
// name, glyph for glyph and pixel for pixel. The cell font of the track diagram is Terminus 16 px;
// its licence reserves the name "Terminus Font", so the font we bundle carries a name of its own.
// fonttosfnt takes the family name from the BDF, and turns the result into the bundled .otb.
//
// Usage: CellFont <input font> <output.bdf> <family name>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Property {
  std::string name;
  std::string value;  // already in BDF form: a number, or a quoted string
};

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char ch : s) {
    out += ch;
    if (ch == '"') out += '"';
  }
  return out + "\"";
}

// The properties worth carrying over, in the order of the XLFD name and then the rest.
const char* const kPropertyNames[] = {
    "FOUNDRY",
    "FAMILY_NAME",
    "WEIGHT_NAME",
    "SLANT",
    "SETWIDTH_NAME",
    "ADD_STYLE_NAME",
    "PIXEL_SIZE",
    "POINT_SIZE",
    "RESOLUTION_X",
    "RESOLUTION_Y",
    "SPACING",
    "AVERAGE_WIDTH",
    "CHARSET_REGISTRY",
    "CHARSET_ENCODING",
    "FONT_ASCENT",
    "FONT_DESCENT",
    "DEFAULT_CHAR",
    "CAP_HEIGHT",
    "X_HEIGHT",
    "UNDERLINE_POSITION",
    "UNDERLINE_THICKNESS",
    "COPYRIGHT",
    "NOTICE",
    "FONT_VERSION",
};

std::vector<Property> ReadProperties(FT_Face face, const std::string& family) {
  std::vector<Property> properties;
  for (const char* name : kPropertyNames) {
    BDF_PropertyRec prop;
    if (FT_Get_BDF_Property(face, name, &prop) != 0) continue;
    Property p{name, ""};
    if (p.name == "FAMILY_NAME") {
      p.value = Quoted(family);
    } else if (prop.type == BDF_PROPERTY_TYPE_ATOM) {
      p.value = Quoted(prop.u.atom ? prop.u.atom : "");
    } else if (prop.type == BDF_PROPERTY_TYPE_INTEGER) {
      p.value = std::to_string(prop.u.integer);
    } else if (prop.type == BDF_PROPERTY_TYPE_CARDINAL) {
      p.value = std::to_string(prop.u.cardinal);
    } else {
      continue;
    }
    properties.push_back(p);
  }
  return properties;
}

std::string Unquoted(const std::string& v) {
  if (v.size() >= 2 && v.front() == '"') return v.substr(1, v.size() - 2);
  return v;
}

std::string XlfdName(const std::vector<Property>& properties) {
  static const char* const kFields[] = {
      "FOUNDRY",        "FAMILY_NAME",   "WEIGHT_NAME",      "SLANT",           "SETWIDTH_NAME",
      "ADD_STYLE_NAME", "PIXEL_SIZE",    "POINT_SIZE",       "RESOLUTION_X",    "RESOLUTION_Y",
      "SPACING",        "AVERAGE_WIDTH", "CHARSET_REGISTRY", "CHARSET_ENCODING"};
  std::string name;
  for (const char* field : kFields) {
    std::string value;
    for (const Property& p : properties) {
      if (p.name == field) value = Unquoted(p.value);
    }
    name += "-" + value;
  }
  return name;
}

struct Glyph {
  FT_ULong code;
  int width, height, left, bottom, advance;
  std::vector<std::string> rows;  // hex
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: CellFont <input font> <output.bdf> <family name>\n";
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0 ||
      FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    std::cerr << argv[1] << " is not a Unicode bitmap font\n";
    return 1;
  }

  std::vector<Glyph> glyphs;
  int minLeft = 0, minBottom = 0, maxRight = 0, maxTop = 0;
  FT_UInt index;
  for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
       code = FT_Get_Next_Char(face, code, &index)) {
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
      std::cerr << "glyph " << code << " is not a monochrome bitmap\n";
      return 1;
    }
    Glyph g{code,
            static_cast<int>(slot->bitmap.width),
            static_cast<int>(slot->bitmap.rows),
            slot->bitmap_left,
            slot->bitmap_top - static_cast<int>(slot->bitmap.rows),
            static_cast<int>(slot->advance.x >> 6),
            {}};
    const int bytes = (g.width + 7) / 8;
    for (int y = 0; y < g.height; ++y) {
      const unsigned char* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
      std::string hex;
      char pair[3];
      for (int b = 0; b < bytes; ++b) {
        std::snprintf(pair, sizeof pair, "%02X", row[b]);
        hex += pair;
      }
      g.rows.push_back(hex);
    }
    minLeft = std::min(minLeft, g.left);
    minBottom = std::min(minBottom, g.bottom);
    maxRight = std::max(maxRight, g.left + g.width);
    maxTop = std::max(maxTop, g.bottom + g.height);
    glyphs.push_back(std::move(g));
  }

  const std::string family = argv[3];
  std::vector<Property> properties = ReadProperties(face, family);
  const int pixelSize = face->available_sizes[0].height;
  // PCF keeps ascent and descent in its accelerator table, which FreeType does not show as
  // properties; the glyph extents give the same values for a character-cell font.
  auto addIfMissing = [&](const char* name, int value) {
    for (const Property& p : properties) {
      if (p.name == name) return;
    }
    properties.push_back({name, std::to_string(value)});
  };
  addIfMissing("FONT_ASCENT", maxTop);
  addIfMissing("FONT_DESCENT", -minBottom);

  std::ostringstream out;
  out << "STARTFONT 2.1\n";
  out << "FONT " << XlfdName(properties) << "\n";
  out << "SIZE " << pixelSize << " 72 72\n";
  out << "FONTBOUNDINGBOX " << (maxRight - minLeft) << " " << (maxTop - minBottom) << " " << minLeft
      << " " << minBottom << "\n";
  out << "STARTPROPERTIES " << properties.size() << "\n";
  for (const Property& p : properties) out << p.name << " " << p.value << "\n";
  out << "ENDPROPERTIES\n";
  out << "CHARS " << glyphs.size() << "\n";
  for (const Glyph& g : glyphs) {
    char name[16];
    std::snprintf(name, sizeof name, "uni%04lX", static_cast<unsigned long>(g.code));
    out << "STARTCHAR " << name << "\n";
    out << "ENCODING " << g.code << "\n";
    out << "SWIDTH " << g.advance * 1000 / pixelSize << " 0\n";
    out << "DWIDTH " << g.advance << " 0\n";
    out << "BBX " << g.width << " " << g.height << " " << g.left << " " << g.bottom << "\n";
    out << "BITMAP\n";
    for (const std::string& row : g.rows) out << row << "\n";
    out << "ENDCHAR\n";
  }
  out << "ENDFONT\n";

  std::ofstream file(argv[2], std::ios::binary);
  file << out.str();
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!file) {
    std::cerr << "cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
