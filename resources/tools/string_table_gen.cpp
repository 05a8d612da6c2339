// Build-time generator: turns string-table files ("<id><TAB><text>" lines, UTF-8, with
// \n \t \\ escapes, '#' comment lines) into a C++ source with one sorted array.
//   string_table_gen <output.cpp> <symbol> <input.tsv>...
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

bool Unescape(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    if (++i == in.size()) return false;
    switch (in[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: return false;
    }
  }
  return true;
}

std::string CLiteral(const std::string& text) {
  std::string out = "\"";
  char buffer[8];
  for (unsigned char c : text) {
    std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
    out += buffer;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: string_table_gen <output.cpp> <symbol> <input.tsv>...\n";
    return 2;
  }
  std::map<unsigned long, std::string> table;
  for (int a = 3; a < argc; ++a) {
    std::ifstream in(argv[a], std::ios::binary);
    if (!in) {
      std::cerr << argv[a] << ": cannot read\n";
      return 1;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      size_t tab = line.find('\t');
      std::string text;
      char* end = nullptr;
      unsigned long id = tab == std::string::npos ? 0 : std::strtoul(line.c_str(), &end, 10);
      if (tab == std::string::npos || end != line.c_str() + tab || id == 0 || id > 65535 ||
          !Unescape(line.substr(tab + 1), text)) {
        std::cerr << argv[a] << ":" << number << ": malformed string-table line\n";
        return 1;
      }
      if (!table.emplace(id, text).second) {
        std::cerr << argv[a] << ":" << number << ": string " << id << " is defined twice\n";
        return 1;
      }
    }
  }
  std::ostringstream out;
  out << "// Generated from the string-table files; do not edit.\n"
      << "#include \"resources/string_entry.h\"\n\n"
      << "namespace vigil {\n"
      << "extern const StringEntry " << argv[2] << "[];\n"
      << "extern const unsigned " << argv[2] << "Count;\n"
      << "const StringEntry " << argv[2] << "[] = {\n";
  for (const auto& [id, text] : table) out << "  {" << id << ", " << CLiteral(text) << "},\n";
  if (table.empty()) out << "  {0, \"\"},\n";
  out << "};\nconst unsigned " << argv[2] << "Count = " << table.size() << ";\n}  // namespace vigil\n";
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << out.str();
  return file ? 0 : 1;
}
