/*
 * Translates content types and transfer encodings between names and identifiers, reads parameters
 * out of header values, and finds the content type for a file extension. Two sources answer for
 * extensions: the table compiled in here and the system's shared MIME database, which is read from
 * disk and cached for the whole process behind a mutex. ContentTypeFromValue decides which major
 * types count, and the built-in lookup uses it to pass over rows it cannot number. Extensions
 * carry their leading dot throughout, in the form ExtensionOf returns them.
 */
#include "mail/mime/content_type.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "mail/mime/text_util.h"

namespace vigil::mime {
namespace {

// The position plus one is the identifier, so "application" is 1 and "text" is 6. Reordering the
// names would change every identifier, and the bound of 8 in the functions below has to follow the
// length.
constexpr const char* kContentTypes[] = {"application", "audio", "image",  "message",
                                         "multipart",   "text",  "video", "widetext"};

struct EncodingRow {
  const char* name;
  int32_t id;
};
// Identifier 6 has two names; EncodingName returns the first, "uuencode", while EncodingFromName
// accepts both.
constexpr EncodingRow kEncodings[] = {{"7bit", 1},   {"8bit", 2},     {"binary", 3},    {"quoted-printable", 4},
                                      {"base64", 5}, {"uuencode", 6}, {"x-uuencode", 6}};

struct ExtensionRow {
  const char* type;
  const char* extensions;  // space separated, with dots
};

// Searched row by row; the first row listing an extension wins.
constexpr ExtensionRow kExtensions[] = {
    {"application/base64", ".b64"},
    {"application/epub+zip", ".epub"},
    {"application/java-archive", ".jar"},
    {"application/javascript", ".js"},
    {"application/json", ".json"},
    {"application/mac-binhex40", ".hqx"},
    {"application/mime", ".aps"},
    {"application/msaccess", ".mdb"},
    {"application/msexcel", ".xls .xlt .xla .xlw"},
    {"application/mspowerpoint", ".ppt"},
    {"application/msword", ".doc .dot"},
    {"application/octet-stream", ".bin .dat"},
    {"application/pdf", ".pdf"},
    {"application/pkcs10", ".p10"},
    {"application/pkcs7-mime", ".p7m"},
    {"application/pkcs7-signature", ".p7s"},
    {"application/pkix-cert", ".cer"},
    {"application/postscript", ".ai .eps .ps"},
    {"application/toml", ".toml"},
    {"application/vnd.android.package-archive", ".apk"},
    {"application/vnd.microsoft.portable-executable", ".exe .dll .ocx"},
    {"application/vnd.ms-office.calx", ".calcx"},
    {"application/vnd.oasis.opendocument.presentation", ".odp"},
    {"application/vnd.oasis.opendocument.spreadsheet", ".ods"},
    {"application/vnd.oasis.opendocument.text", ".odt"},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation", ".pptx"},
    {"application/vnd.openxmlformats-officedocument.presentationml.slideshow", ".ppsx"},
    {"application/vnd.openxmlformats-officedocument.presentationml.template", ".potx"},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", ".xlsx"},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.template", ".xltx"},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", ".docx"},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.template", ".dotx"},
    {"application/vnd.sqlite3", ".sqlite"},
    {"application/vnd.rar", ".rar"},
    {"application/xml", ".xml .xsl"},
    {"application/x-7z-compressed", ".7z"},
    {"application/x-aiff", ".aif .aifc .aiff"},
    {"application/x-bzip", ".bz"},
    {"application/x-bzip2", ".bz2"},
    {"application/x-cdf", ".cdf"},
    {"application/x-cdlink", ".vcd"},
    {"application/x-chess-pgn", ".pgn"},
    {"application/x-compressed", ".z"},
    {"application/x-cpio", ".cpio"},
    {"application/x-csh", ".csh"},
    {"application/x-director", ".dcr .dir .dxr"},
    {"application/x-dvi", ".dvi"},
    {"application/x-gtar", ".gtar"},
    {"application/x-gzip", ".gzip .gz"},
    {"application/x-hdf", ".hdf"},
    {"application/x-iso9660-image", ".iso"},
    {"application/x-java-class", ".class"},
    {"application/x-koan", ".skp .skd .skt .skm"},
    {"application/x-latex", ".latex"},
    {"application/x-lzma", ".lzma"},
    {"application/x-msdownload", ".exe"},
    {"application/x-msexcel", ".xla .xlb .xlc .xls"},
    {"application/x-mshelp", ".hlp"},
    {"application/x-pkcs7-certificate", ".spc"},
    {"application/x-pkcs12", ".pfx .p12"},
    {"application/x-sh", ".sh"},
    {"application/x-shar", ".shar"},
    {"application/x-shockwave-flash", ".swf"},
    {"application/x-sqlite3", ".db"},
    {"application/x-stuffit", ".sit"},
    {"application/x-tar", ".tar"},
    {"application/x-tcl", ".tcl"},
    {"application/x-tex", ".tex"},
    {"application/x-texinfo", ".texinfo .texi"},
    {"application/x-troff", ".tr .roff"},
    {"application/x-troff-man", ".man"},
    {"application/x-uuencode", ".uue .uu"},
    {"application/x-vbscript", ".vbs"},
    {"application/x-winhelp", ".hlp"},
    {"application/x-xz", ".xz"},
    {"application/zip", ".zip"},
    {"audio/aiff", ".aif .aiff .aifc"},
    {"audio/basic", ".au .snd"},
    {"audio/midi", ".mid .midi .rmi"},
    {"audio/mpeg3", ".mpg .mpga .mp3"},
    {"audio/ogg", ".ogg"},
    {"audio/weba", ".weba"},
    {"audio/wav", ".wav"},
    {"audio/x-ms-wma", ".wma"},
    {"audio/x-pn-realaudio", ".ram .rm"},
    {"audio/x-pn-realaudio-plugin", ".rpm"},
    {"audio/x-realaudio", ".ra"},
    {"audio/x-voc", ".voc"},
    {"image/apng", ".apng"},
    {"image/avif", ".avif"},
    {"image/bmp", ".bmp .dib"},
    {"image/gif", ".gif"},
    {"image/jpeg", ".jpg .jpe .jpeg"},
    {"image/png", ".png"},
    {"image/svg+xml", ".svg"},
    {"image/tiff", ".tif .tiff"},
    {"image/vnd.microsoft.icon", ".ico"},
    {"image/webp", ".webp"},
    {"image/x-ms-wmf", ".wmf"},
    {"image/x-pcx", ".pcx"},
    {"image/x-portable-anymap", ".pnm"},
    {"image/x-portable-bitmap", ".pbm"},
    {"image/x-portable-graymap", ".pgm"},
    {"image/x-portable-pixmap", ".ppm"},
    {"image/x-rgb", ".rgb"},
    {"image/x-xbitmap", ".xbm"},
    {"image/x-xpixmap", ".xpm"},
    {"message/rfc822", ".eml .txt"},
    {"model/3mf", ".3mf"},
    {"model/vrml", ".wrl .vrml"},
    {"text/css", ".css"},
    {"text/html", ".htm .html .sht .shtm .shtml"},
    {"text/plain", ".asc .txt .text"},
    {"text/markdown", ".md"},
    {"text/richtext", ".rtx"},
    {"text/rtf", ".rtf"},
    {"text/scriptlet", ".wsc"},
    {"text/sgml", ".sgm .sgml"},
    {"text/comma-separated-values", ".csv"},
    {"text/tab-separated-values", ".tsv"},
    {"text/vbscript", ".vbs"},
    {"text/x-script.perl", ".pl"},
    {"text/x-script.python", ".py"},
    {"text/x-script.sh", ".sh"},
    {"text/x-script.tcl", ".tcl"},
    {"text/x-script.tcsh", ".tcsh"},
    {"text/x-script.zsh", ".zsh"},
    {"text/x-uuencode", ".uu .uue"},
    {"text/xhtml+xml", ".xhtml"},
    {"text/yaml", ".yaml"},
    {"video/mp4", ".mp4"},
    {"video/mpeg", ".mpg .mpe .mp2 .mpeg .mpv2"},
    {"video/quicktime", ".mov .qt"},
    {"video/webm", ".webm"},
    {"video/x-matroska", ".mkv"},
    {"video/x-ms-asf", ".asf"},
    {"video/x-ms-asf-plugin", ".asx"},
    {"video/x-msvideo", ".avi"},
    {"video/x-sgi-movie", ".movie"},
};
// Adding or dropping a row means changing this number too, or the build stops.
static_assert(sizeof(kExtensions) / sizeof(kExtensions[0]) == 139, "the extension table has 139 rows");

// Extension (lower case, with dot) -> type, read from the shared MIME database.
struct GlobTable {
  // SystemContentType compares this with the current folder list to decide whether the table must
  // be read again.
  std::string key;  // the folders it was read from
  std::map<std::string, std::pair<int, std::string>> byExtension;
};

// Lists the folders in order of precedence, the user's own before the system-wide ones. An
// XDG_DATA_HOME that is set but empty counts as unset and falls back to HOME.
std::vector<std::string> MimeDatabaseFolders() {
  std::vector<std::string> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  if (home && *home) {
    folders.push_back(std::string(home) + "/mime");
  } else if (const char* user = std::getenv("HOME"); user && *user) {
    folders.push_back(std::string(user) + "/.local/share/mime");
  }
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs ? dirs : "/usr/local/share:/usr/share";
  std::stringstream ss(list);
  std::string dir;
  while (std::getline(ss, dir, ':'))
    if (!dir.empty()) folders.push_back(dir + "/mime");
  return folders;
}

// Adds the plain "*.ext" patterns of one globs2 file to the table. "50:image/png:*.png" is stored
// as ".png" with weight 50 and type "image/png". A file that cannot be opened yields no lines and
// so adds nothing.
void ReadGlobs(const std::string& file, GlobTable& table) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // weight:type:glob[:flags]
    if (line.empty() || line[0] == '#') continue;
    const size_t a = line.find(':');
    const size_t b = a == std::string::npos ? a : line.find(':', a + 1);
    // Both colons are needed to separate weight, type and pattern; a line without them is skipped.
    if (b == std::string::npos) continue;
    const int weight = std::atoi(line.substr(0, a).c_str());
    const std::string type = line.substr(a + 1, b - a - 1);
    std::string glob = line.substr(b + 1);
    // Drops the optional flags field, which would otherwise become part of the extension.
    if (const size_t c = glob.find(':'); c != std::string::npos) glob.resize(c);
    if (glob.size() < 3 || glob[0] != '*' || glob[1] != '.') continue;
    // The search starts at 1 to leave out the leading '*'. A further wildcard could not be found
    // by an exact map lookup.
    if (glob.find_first_of("*?[", 1) != std::string::npos) continue;
    // Keeps the dot and lowers the case, to match the key that SystemContentType looks up.
    const std::string ext = ToLowerAscii(glob.substr(1));
    // globs2 lists higher weights first, and earlier folders take precedence.
    table.byExtension.emplace(ext, std::make_pair(weight, type));
  }
}

}  // namespace

// Only the part before '/' counts, and it may be shortened: "text/html" gives 6, and "app" gives
// 1. The first name that fits wins, so "m" is "message" (4), not "multipart".
int32_t ContentTypeFromValue(std::string_view value) {
  const size_t slash = value.find('/');
  std::string_view major = TrimView(slash == std::string_view::npos ? value : value.substr(0, slash));
  // An empty major part would match every name as a prefix of length zero and come out as
  // "application".
  if (major.empty()) return 0;
  for (int i = 0; i < 8; ++i) {
    const std::string_view name = kContentTypes[i];
    if (major.size() <= name.size() && EqualsNoCase(major, name.substr(0, major.size()))) return i + 1;
  }
  return 0;
}

// Null for an identifier outside 1 to 8, so callers have to test the result before building a
// string from it.
const char* ContentTypeName(int32_t id) { return id >= 1 && id <= 8 ? kContentTypes[id - 1] : nullptr; }

int32_t EncodingFromName(std::string_view name) {
  name = TrimView(name);
  for (const auto& row : kEncodings)
    if (EqualsNoCase(name, row.name)) return row.id;
  return 0;
}

const char* EncodingName(int32_t id) {
  for (const auto& row : kEncodings)
    if (row.id == id) return row.name;
  return nullptr;
}

// Returns the first usable parameter of that name, without its quotes. In `text/plain;
// charset="utf-8"` the pieces are the type, which has no '=' and is skipped, and the charset
// piece, which gives utf-8.
std::optional<std::string> GetParameter(std::string_view value, std::string_view name, size_t maxSize) {
  if (value.empty() || name.empty() || maxSize == 0) return std::nullopt;
  // Cut at ';' outside double quotes.
  std::vector<std::string_view> pieces;
  bool quoted = false;
  size_t start = 0;
  // Runs one step past the end so that the last piece is closed without a ';'. Inside an unclosed
  // quote no ';' cuts, so the rest of the value stays one piece.
  for (size_t i = 0; i <= value.size(); ++i) {
    if (i == value.size() || (value[i] == ';' && !quoted)) {
      pieces.push_back(value.substr(start, i - start));
      start = i + 1;
    } else if (value[i] == '"') {
      quoted = !quoted;
    }
  }
  for (std::string_view piece : pieces) {
    piece = TrimView(piece);
    const size_t eq = piece.find('=');
    if (eq == std::string_view::npos) continue;
    if (!EqualsNoCase(TrimView(piece.substr(0, eq)), name)) continue;
    std::string_view text = piece.substr(eq + 1);
    // The size is taken before trimming and still includes the quotes. A value that is too long
    // does not end the search: a later parameter of the same name may still fit.
    if (text.size() >= maxSize) continue;
    text = TrimView(text);
    if (!text.empty() && text.front() == '"') {
      text.remove_prefix(1);
      // Cuts at the last quote, which drops anything after it; without a closing quote the whole
      // rest is kept.
      const size_t last = text.rfind('"');
      if (last != std::string_view::npos) text = text.substr(0, last);
    }
    return std::string(text);
  }
  return std::nullopt;
}

// Expects the dot and ignores case. Several extensions stand in more than one row, so row order
// decides: ".xls" gives "application/msexcel", never "application/x-msexcel".
std::optional<std::string> BuiltinContentType(std::string_view extension) {
  for (const auto& row : kExtensions) {
    std::string_view list = row.extensions;
    while (!list.empty()) {
      const size_t space = list.find(' ');
      // At the last extension space is npos, and substr then takes all that is left.
      const std::string_view ext = list.substr(0, space);
      if (EqualsNoCase(ext, extension)) {
        const std::string_view type = row.type;
        if (ContentTypeFromValue(type) != 0) return std::string(type);
        break;  // a major type outside the table (model) lets the search go on
      }
      if (space == std::string_view::npos) break;
      list.remove_prefix(space + 1);
    }
  }
  return std::nullopt;
}

// The folder list is built anew on each call, so a change to the environment causes a fresh read.
// Changes to the files themselves go unnoticed while the list stays the same.
std::optional<std::string> SystemContentType(std::string_view extension) {
  static std::mutex mutex;
  static GlobTable table;
  // Held until the return, since another thread could otherwise replace the table during the
  // lookup.
  std::lock_guard lock(mutex);
  const std::vector<std::string> folders = MimeDatabaseFolders();
  std::string key;
  for (const auto& f : folders) key += f + "\n";
  if (table.key != key || key.empty()) {
    table = GlobTable{};
    table.key = key;
    // Folder order matters: emplace keeps an existing entry, so the first folder that knows an
    // extension wins.
    for (const auto& f : folders) ReadGlobs(f + "/globs2", table);
  }
  auto it = table.byExtension.find(ToLowerAscii(extension));
  if (it == table.byExtension.end()) return std::nullopt;
  // The result is a copy, so it stays valid when the table is later rebuilt.
  return it->second.second;
}

// Looks for '/' only when there is no backslash. With neither, a drive prefix is cut, so "C:a.txt"
// gives "a.txt". The view points into path and lives no longer than it.
std::string_view BaseNameOf(std::string_view path) {
  size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos) slash = path.rfind('/');
  if (slash != std::string_view::npos) return path.substr(slash + 1);
  if (path.size() > 2 && path[1] == ':') return path.substr(2);
  return path;
}

// Searches the base name only, so a dot in a folder name does not count: "dir.d/file" gives an
// empty view. Just the last part is returned, ".gz" for "a.tar.gz", and a name such as ".profile"
// is all extension.
std::string_view ExtensionOf(std::string_view path) {
  const std::string_view base = BaseNameOf(path);
  const size_t dot = base.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : base.substr(dot);
}

}  // namespace vigil::mime
