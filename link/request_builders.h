#pragma once
// The command objects of the JSON requests, appended to a request's "cmd_array".
#include <json/json.h>

#include <cstdint>

namespace vigil {

// c_cmd 1000: server information.
void AppendServerInfoCommand(Json::Value& cmds);
// c_cmd 1001 per area: status (flags, polling, on-line state, families, codes, names of
// the area, time shift) or node names.
void AppendAreaStatusCommands(Json::Value& cmds, int firstArea, int lastArea, int firstNode,
                              int lastNode);
void AppendAreaNameCommands(Json::Value& cmds, int firstArea, int lastArea, int firstNode,
                            int lastNode);
// c_cmd 1002: point states of one node (or, in the table load, of a node range).
void AppendIoStatesCommand(Json::Value& cmds, int area, int node, int firstPoint,
                           int lastPoint);

}  // namespace vigil
