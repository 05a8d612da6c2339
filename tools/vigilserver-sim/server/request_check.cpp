/*
 * Checks a parsed request against a table of commands and their keys, and returns the first
 * problem found as text, or empty text when there is none. RequestProblem checks the outer object
 * and hands each command to CommandProblem, which looks up its code and tests the keys with Fits.
 * One bad command therefore refuses the whole request. Supporting a new command or key starts with
 * an entry in kCommands.
 */
#include "request_check.h"

#include <initializer_list>

namespace vigil::sim {

namespace {

enum class Kind {
  Integer,    // a JSON integer
  Selector,   // the empty text: asks the reply to hold this key
  Text,    // text
  YesNo,      // "Y" or "N"
  PointArray  // array of {"Index" integer, "IOSta" text}
};

struct Key {
  const char* name;
  Kind kind;
  bool required;
};

// An initializer_list does not own its elements. Those of the static table kCommands live as long
// as the table; a Command filled from a list in a function would be left with dangling keys.
struct Command {
  int code;
  std::initializer_list<Key> keys;
};

const Command kCommands[] = {
    {1000, {{"MemVersion", Kind::Selector, false},
            {"ServerPath", Kind::Selector, false},
            {"ClientPath", Kind::Selector, false}}},
    {1001, {{"Area", Kind::Integer, true},
            {"Start Node", Kind::Integer, true},
            {"End Node", Kind::Integer, true},
            {"AreaFlag", Kind::Selector, false},
            {"PollNode", Kind::Selector, false},
            {"Online", Kind::Selector, false},
            {"NetFamily", Kind::Selector, false},
            {"CtlCode", Kind::Selector, false},
            {"AreaName", Kind::Selector, false},
            {"NetIdName", Kind::Selector, false},
            {"TimeShift", Kind::Selector, false}}},
    {1002, {{"Area", Kind::Integer, true},
            {"Node", Kind::Integer, true},
            {"StartPp", Kind::Integer, true},
            {"EndPp", Kind::Integer, true}}},
    {1006, {{"Area", Kind::Integer, true},
            {"Start Node", Kind::Integer, true},
            {"End Node", Kind::Integer, true},
            {"NetIdName", Kind::Text, true}}},
    {1007, {{"Area", Kind::Integer, true},
            {"Node", Kind::Integer, true},
            {"IO_Array", Kind::PointArray, true}}},
    {1008, {{"Polling", Kind::YesNo, true}}},
};

std::string Quoted(const std::string& key) { return "\"" + key + "\""; }

// The size test rules out extra keys. A missing key reads as null from a const value, so it fails
// the type test.
bool IsPointEntry(const Json::Value& entry) {
  if (!entry.isObject() || entry.size() != 2) return false;
  return entry["Index"].isInt() && entry["IOSta"].isString();
}

bool Fits(const Json::Value& value, Kind kind) {
  switch (kind) {
    case Kind::Integer:
      return value.isInt();
    case Kind::Selector:
      return value.isString() && value.asString().empty();
    case Kind::Text:
      return value.isString();
    case Kind::YesNo:
      return value.isString() && (value.asString() == "Y" || value.asString() == "N");
    case Kind::PointArray:
      if (!value.isArray()) return false;
      // An empty array passes, since there is no entry to fail.
      for (const Json::Value& entry : value) {
        if (!IsPointEntry(entry)) return false;
      }
      return true;
  }
  return false;
}

const char* KindText(Kind kind) {
  switch (kind) {
    case Kind::Integer: return "an integer";
    case Kind::Selector: return "the empty text";
    case Kind::Text: return "a text";
    case Kind::YesNo: return "\"Y\" or \"N\"";
    case Kind::PointArray: return "an array of {\"Index\", \"IOSta\"}";
  }
  return "";
}

// Missing keys and wrong types are looked for before unknown keys. So "polling" for "Polling" in
// command 1008 is reported as a missing key, while a misspelled optional key, such as "Memversion"
// in command 1000, is reported as unknown.
std::string CommandProblem(const Json::Value& cmd) {
  if (!cmd.isObject() || !cmd["c_cmd"].isInt()) return "a command without an integer \"c_cmd\"";
  const int code = cmd["c_cmd"].asInt();
  const std::string where = "c_cmd " + std::to_string(code) + ": ";
  for (const Command& command : kCommands) {
    if (command.code != code) continue;
    for (const Key& key : command.keys) {
      if (!cmd.isMember(key.name)) {
        if (key.required) return where + "missing key " + Quoted(key.name);
        continue;
      }
      if (!Fits(cmd[key.name], key.kind)) {
        return where + Quoted(key.name) + " must be " + KindText(key.kind);
      }
    }
    for (const std::string& name : cmd.getMemberNames()) {
      if (name == "c_cmd") continue;
      bool known = false;
      for (const Key& key : command.keys) known = known || name == key.name;
      if (!known) return where + "unknown key " + Quoted(name);
    }
    return {};
  }
  return where + "unknown command";
}

}  // namespace

std::string RequestProblem(const Json::Value& request) {
  if (!request.isObject()) return "not a JSON object";
  for (const std::string& name : request.getMemberNames()) {
    if (name != "l_user" && name != "cmd_array") return "unknown key " + Quoted(name);
  }
  // A missing "l_user" reads as null and is refused here too; an empty text passes.
  if (!request["l_user"].isString()) return "\"l_user\" must be a text";
  if (!request["cmd_array"].isArray() || request["cmd_array"].empty()) {
    return "\"cmd_array\" must be an array of commands";
  }
  for (const Json::Value& cmd : request["cmd_array"]) {
    const std::string problem = CommandProblem(cmd);
    if (!problem.empty()) return problem;
  }
  return {};
}

}  // namespace vigil::sim
