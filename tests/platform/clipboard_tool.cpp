// A second program on the test's display: writes a file's bytes to the clipboard and
// keeps serving them until its input closes, or reads the clipboard into a file. It
// prints the outcome as one word: ok, empty or unavailable.
#include "platform/clipboard.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

const char* Word(vigil::ClipboardResult result) {
  switch (result) {
    case vigil::ClipboardResult::Ok: return "ok";
    case vigil::ClipboardResult::Empty: return "empty";
    case vigil::ClipboardResult::Unavailable: return "unavailable";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc == 3 ? argv[1] : "";
  if (command == "write") {
    std::ifstream in(argv[2], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::cout << Word(vigil::WriteClipboardText(text)) << std::endl;
    // The text is served while this program runs.
    while (std::cin.get() != EOF) {
    }
    return 0;
  }
  if (command == "read") {
    std::string text;
    const vigil::ClipboardResult result = vigil::ReadClipboardText(text);
    std::ofstream(argv[2], std::ios::binary) << text;
    std::cout << Word(result) << std::endl;
    return 0;
  }
  std::cerr << "usage: clipboard_tool write|read <file>\n";
  return 2;
}
