/*
 * Keeps one process-wide catalogue of the font families fontconfig reports, and uses it to pick
 * the face file for a Windows face name and to list faces for an enumeration. families() builds
 * the list on demand, and addFontFile() marks it stale and rebuilds it. resolve() tries the
 * substitution table first, then the installed names, and last a fontconfig match. The shared
 * state has no lock of its own, so calls must be serialised. A rebuild replaces the families, so a
 * Family pointer, including one in an enumeration entry, must not be kept across addFontFile().
 */
#include "platform/fonts/FontCatalog.h"

#include "platform/FontServices.h"
#include "platform/ShiftJis.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace platform::fontcat {
namespace {

// Windows face names served by installed faces. Listed entries appear in an
// enumeration (as Windows lists them on a Japanese system: by their Japanese
// names); the others are only understood when asked for.
struct Substitute {
    const char* name;    // UTF-8
    const char* target;  // fontconfig family
    bool listed;
};
// A target must be a name that fontconfig gives the family. If that family is not installed, the
// entry has no effect and the asked name is looked up as it stands.
const Substitute kSubstitutes[] = {
    {"ＭＳ ゴシック", "IPAGothic", true},
    {"ＭＳ Ｐゴシック", "IPAPGothic", true},
    {"ＭＳ 明朝", "IPAMincho", true},
    {"ＭＳ Ｐ明朝", "IPAPMincho", true},
    {"MS Gothic", "IPAGothic", false},
    {"MS PGothic", "IPAPGothic", false},
    {"MS Mincho", "IPAMincho", false},
    {"MS PMincho", "IPAPMincho", false},
};

struct Catalog {
    bool initialised = false;
    bool valid = false;  // families reflect the installed faces
    std::vector<Family> families;
    // Both file sets survive a rebuild, which needs them to treat the program's own fonts
    // differently from the system's.
    std::set<std::string> addedFiles;
    std::set<std::string> hiddenFiles;  // added with FR_NOT_ENUM
};

Catalog& catalog()
{
    // Never deleted, so code that runs during exit can still reach it.
    static Catalog* instance = new Catalog;  // lives as long as the process
    return *instance;
}

FcConfig* config()
{
    Catalog& c = catalog();
    if (!c.initialised) {
        // The flag makes initialisation and the exit handler a one-time matter; a second
        // registration would call FcFini() twice.
        c.initialised = true;
        FcInit();
        // fontconfig keeps part of its state where leak checkers do not look;
        // nothing of it is held past exit, so it is released then.
        std::atexit([] { FcFini(); });
    }
    return FcConfigGetCurrent();
}

// Only ASCII letters are folded, so "ms gothic" matches "MS Gothic", but the full-width spelling
// does not and needs its own table entry.
bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

bool looksSerif(const std::vector<std::string>& names)
{
    for (const std::string& n : names) {
        if (n.find("Mincho") != std::string::npos || n.find("明朝") != std::string::npos ||
            n.find("Serif") != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool coversLanguage(FcPattern* pattern, const char* lang)
{
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) != FcResultMatch || langs == nullptr) return false;
    // A match in language but not in territory still counts as covered. The set belongs to the
    // pattern and must not be freed here.
    return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang)) != FcLangDifferentLang;
}

// Returns a copy, because the text belongs to the pattern and goes with it. An empty result also
// tells buildFamilies() that there are no more names.
std::string patternString(FcPattern* pattern, const char* object, int n)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || value == nullptr) return {};
    return reinterpret_cast<const char*>(value);
}

int patternInt(FcPattern* pattern, const char* object, int fallback)
{
    int value = 0;
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

void buildFamilies(Catalog& c)
{
    c.families.clear();
    // An empty pattern matches all fonts.
    FcPattern* all = FcPatternCreate();
    // The listed patterns carry only the properties named here, so a property read below must be
    // in this list too.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_LANG, FC_SPACING, FC_FILE, FC_INDEX,
                                            FC_WEIGHT, FC_SLANT, FC_SCALABLE, nullptr);
    FcFontSet* set = FcFontList(config(), all, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    if (set == nullptr) {
        // A failed listing counts as a valid empty catalogue, so it is not retried until a font is
        // added.
        c.valid = true;
        return;
    }
    std::map<std::string, Family> byName;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        FaceFile face;
        face.file = patternString(p, FC_FILE, 0);
        if (face.file.empty()) continue;
        FcBool scalable = FcTrue;
        if (FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) != FcResultMatch) scalable = FcTrue;
        face.scalable = scalable == FcTrue;
        // Bitmap faces of the system are not offered; those a program added itself are.
        if (!face.scalable && c.addedFiles.count(face.file) == 0) continue;
        face.index = patternInt(p, FC_INDEX, 0);
        face.weight = patternInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
        face.slant = patternInt(p, FC_SLANT, FC_SLANT_ROMAN);

        std::vector<std::string> names;
        std::string japaneseName;
        // Names and their languages are parallel lists: the n-th language belongs to the n-th
        // name.
        for (int n = 0;; ++n) {
            std::string name = patternString(p, FC_FAMILY, n);
            if (name.empty()) break;
            names.push_back(name);
            if (japaneseName.empty() && patternString(p, FC_FAMILYLANG, n) == "ja") japaneseName = name;
        }
        if (names.empty()) continue;
        // Faces are grouped by their first family name. An empty name marks an entry just created,
        // so the display name comes from the first face seen.
        Family& f = byName[names[0]];
        if (f.name.empty()) {
            f.name = names[0];
            f.displayName = japaneseName.empty() ? names[0] : japaneseName;
        }
        for (const std::string& n : names) {
            if (std::find(f.names.begin(), f.names.end(), n) == f.names.end()) f.names.push_back(n);
        }
        // Language, pitch and enumeration flags add up over the faces: one face that qualifies is
        // enough for the whole family.
        f.japanese = f.japanese || coversLanguage(p, "ja");
        f.latin = f.latin || coversLanguage(p, "en");
        int spacing = patternInt(p, FC_SPACING, FC_PROPORTIONAL);
        f.fixedPitch = f.fixedPitch || spacing == FC_MONO || spacing == FC_DUAL || spacing == FC_CHARCELL;
        f.enumerable = f.enumerable || c.hiddenFiles.count(face.file) == 0;
        // The same file may be reachable under two paths (a link); keep one.
        bool known = false;
        // The path is left out of the comparison, so the first face seen with a given index,
        // weight and slant is kept.
        for (const FaceFile& other : f.faces) {
            if (other.index == face.index && other.weight == face.weight && other.slant == face.slant) known = true;
        }
        if (!known) f.faces.push_back(face);
    }
    FcFontSetDestroy(set);
    for (auto& [name, f] : byName) {
        // Judged only now, when the names from all the family's faces have been gathered.
        f.serif = looksSerif(f.names);
        // Regular faces first, so the first face is the plain style.
        std::stable_sort(f.faces.begin(), f.faces.end(), [](const FaceFile& a, const FaceFile& b) {
            // Regular upright ranks 0, regular italic 100 and bold upright 120, in that order; the
            // stable sort keeps fontconfig's order among equals.
            auto rank = [](const FaceFile& x) { return std::abs(x.weight - FC_WEIGHT_REGULAR) + x.slant; };
            return rank(a) < rank(b);
        });
        c.families.push_back(std::move(f));
    }
    // Compares UTF-8 bytes, so names starting with an ASCII letter come before Japanese ones.
    std::sort(c.families.begin(), c.families.end(),
              [](const Family& a, const Family& b) { return a.displayName < b.displayName; });
    c.valid = true;
}

// May build the catalogue as a side effect. The pointer leads into the catalogue's vector and
// holds only until the next rebuild.
const Family* findFamily(const std::string& name)
{
    for (const Family& f : families()) {
        for (const std::string& n : f.names) {
            if (equalsIgnoringAsciiCase(n, name)) return &f;
        }
    }
    return nullptr;
}

const Substitute* findSubstitute(const std::string& name)
{
    for (const Substitute& s : kSubstitutes) {
        if (equalsIgnoringAsciiCase(s.name, name)) return &s;
    }
    return nullptr;
}

// The face of a family closest to the asked weight and slant.
FaceFile bestFace(const Family& family, int weight, bool italic)
{
    // Needs at least one face, which buildFamilies() ensures by storing the first face of each
    // family it creates.
    const FaceFile* best = &family.faces.front();
    int bestScore = 0x7FFFFFFF;
    for (const FaceFile& f : family.faces) {
        // Fontconfig's named weights run from 0 to 215, so weight costs at most 860 and a wrong
        // slant, at 1000, outweighs it. Asked for bold upright (200), regular upright scores 480
        // and beats bold italic at 1000. Oblique counts as italic.
        int score = std::abs(f.weight - weight) * 4 + ((f.slant != FC_SLANT_ROMAN) != italic ? 1000 : 0);
        if (score < bestScore) {
            bestScore = score;
            best = &f;
        }
    }
    return *best;
}

// A Shift-JIS face name cut to fit a LOGFONT without splitting a character.
std::string fitFaceName(const std::string& sjis, size_t limit)
{
    if (sjis.size() <= limit) return sjis;
    return sjis.substr(0, sjisFitLength(sjis.c_str(), limit));
}

// Lets fontconfig choose a face from the style class, language, weight and slant; the name that
// was not found plays no part.
bool fallbackMatch(BYTE charSet, int weight, bool italic, BYTE pitchAndFamily, ResolvedFace* out)
{
    FcPattern* pattern = FcPatternCreate();
    const char* generic = "sans-serif";
    // The high four bits hold the style class and the low ones the pitch, so asking for fixed
    // pitch alone still leads to sans-serif.
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
        generic = "serif";
        break;
    case FF_MODERN:
        generic = "monospace";
        break;
    default:
        break;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    if (charSet == SHIFTJIS_CHARSET || charSet == DEFAULT_CHARSET) {
        FcLangSet* langs = FcLangSetCreate();
        FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddLangSet(pattern, FC_LANG, langs);
        // The pattern holds its own copy of the set, so this one has to be released here.
        FcLangSetDestroy(langs);
    }
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddInteger(pattern, FC_WEIGHT, fontconfigWeight(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The configuration's rules and then the defaults must be applied before FcFontMatch(), which
    // expects a completed pattern.
    FcConfigSubstitute(config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config(), pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return false;
    std::string file = patternString(match, FC_FILE, 0);
    std::string family = patternString(match, FC_FAMILY, 0);
    int index = patternInt(match, FC_INDEX, 0);
    int fcWeight = patternInt(match, FC_WEIGHT, FC_WEIGHT_REGULAR);
    int slant = patternInt(match, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternDestroy(match);
    if (file.empty()) return false;
    *out = ResolvedFace{};
    out->face.file = file;
    out->face.index = index;
    out->face.weight = fcWeight;
    out->face.slant = slant;
    out->family = family;
    out->fellBack = true;
    // The traits come from the catalogue; for a family it does not hold, the flags stay false and
    // fontconfig's name is kept.
    if (const Family* f = findFamily(family)) {
        out->family = f->name;
        out->japanese = f->japanese;
        out->fixedPitch = f->fixedPitch;
        out->serif = f->serif;
        for (const FaceFile& candidate : f->faces) {
            // Scalability is not read from the match but taken from the catalogued face with the
            // same file and index; without one it stays true.
            if (candidate.file == file && candidate.index == index) out->face.scalable = candidate.scalable;
        }
    }
    return true;
}

}  // namespace

int fontconfigWeight(int gdiWeight)
{
    // GDI uses weight 0 for "don't care", so it is treated as regular: 400 becomes fontconfig's
    // 80, and 700 becomes 200.
    if (gdiWeight <= 0) gdiWeight = 400;
    if (gdiWeight > 1000) gdiWeight = 1000;
    return FcWeightFromOpenType(gdiWeight);
}

const std::vector<Family>& families()
{
    Catalog& c = catalog();
    if (!c.valid) {
        config();
        buildFamilies(c);
    }
    return c.families;
}

bool resolve(const char* faceName, BYTE charSet, int weight, bool italic, BYTE pitchAndFamily, ResolvedFace* out)
{
    std::string name = faceName != nullptr ? faceName : "";
    if (!name.empty() && name[0] == '@') name.erase(0, 1);
    std::string utf8 = sjisToUtf8(name);
    int fcWeight = fontconfigWeight(weight);
    if (!utf8.empty()) {
        const Family* family = nullptr;
        bool substituted = false;
        // The table goes first, so "MS Gothic" leads to IPAGothic even if a face of that name is
        // installed. When the target is absent, the asked name gets its turn below.
        if (const Substitute* s = findSubstitute(utf8)) {
            family = findFamily(s->target);
            substituted = family != nullptr;
        }
        if (family == nullptr) family = findFamily(utf8);
        if (family != nullptr && !family->faces.empty()) {
            *out = ResolvedFace{};
            out->face = bestFace(*family, fcWeight, italic);
            out->family = family->name;
            out->japanese = family->japanese;
            out->fixedPitch = family->fixedPitch;
            out->serif = family->serif;
            out->substituted = substituted;
            return true;
        }
    }
    // Passes the GDI weight, not fcWeight, because fallbackMatch() converts it itself.
    return fallbackMatch(charSet, weight, italic, pitchAndFamily, out);
}

std::vector<EnumEntry> enumerate(BYTE charSet, const char* faceName)
{
    const std::vector<Family>& all = families();
    std::vector<EnumEntry> entries;
    // Adds one line, and for a Japanese face a second one for vertical writing that differs only
    // in the '@' name and the vertical flag.
    auto add = [&](const std::string& sjis, BYTE set, bool japanese, const Family* f) {
        EnumEntry e;
        e.face = fitFaceName(sjis, 31);
        e.charSet = set;
        e.japanese = japanese;
        e.family = f;
        entries.push_back(e);
        if (japanese) {
            // The '@' is added before cutting, so a name that fills all 31 bytes loses its last
            // character in this form.
            e.face = fitFaceName("@" + sjis, 31);
            e.vertical = true;
            entries.push_back(e);
        }
    };
    bool wantJapanese = charSet == SHIFTJIS_CHARSET || charSet == DEFAULT_CHARSET;
    if (wantJapanese) {
        for (const Substitute& s : kSubstitutes) {
            if (!s.listed) continue;
            const Family* target = findFamily(s.target);
            // The installed family is also listed under its own name by the loop below, so one
            // face file can show up under both names.
            if (target != nullptr && target->enumerable) add(utf8ToSjis(s.name), SHIFTJIS_CHARSET, true, target);
        }
    }
    for (const Family& f : all) {
        if (!f.enumerable) continue;
        // A family covering both Japanese and Latin appears in either specific request, but under
        // DEFAULT_CHARSET only as Japanese. Character sets other than these three yield nothing.
        if (charSet == SHIFTJIS_CHARSET) {
            if (f.japanese) add(utf8ToSjis(f.displayName), SHIFTJIS_CHARSET, true, &f);
        } else if (charSet == ANSI_CHARSET) {
            if (f.latin) add(f.name, ANSI_CHARSET, false, &f);
        } else if (charSet == DEFAULT_CHARSET) {
            if (f.japanese) {
                add(utf8ToSjis(f.displayName), SHIFTJIS_CHARSET, true, &f);
            } else {
                // Families covering neither language land here too, so the default request leaves
                // out no enumerable family.
                add(f.name, ANSI_CHARSET, false, &f);
            }
        }
    }
    std::string wanted = faceName != nullptr ? faceName : "";
    if (!wanted.empty()) {
        std::vector<EnumEntry> kept;
        for (const EnumEntry& e : entries) {
            // Compares the names as already cut to length, '@' included, so the vertical form has
            // to be asked for with its '@'.
            if (equalsIgnoringAsciiCase(e.face, wanted)) kept.push_back(e);
        }
        entries.swap(kept);
    }
    return entries;
}

int addFontFile(const std::string& hostPath, bool enumerable)
{
    Catalog& c = catalog();
    if (FcConfigAppFontAddFile(config(), reinterpret_cast<const FcChar8*>(hostPath.c_str())) != FcTrue) return 0;
    // Both sets must be filled before families() rebuilds below: a bitmap face missing from the
    // first would be dropped, and one missing from the second would be enumerated.
    c.addedFiles.insert(hostPath);
    // Hiding affects enumeration only; resolve() still finds the face by name.
    if (!enumerable) c.hiddenFiles.insert(hostPath);
    c.valid = false;
    int faces = 0;
    // Rebuilds the list at once. The count runs over all families because one collection file can
    // hold faces of several.
    for (const Family& f : families()) {
        for (const FaceFile& face : f.faces) {
            if (face.file == hostPath) ++faces;
        }
    }
    return faces;
}

}  // namespace platform::fontcat
