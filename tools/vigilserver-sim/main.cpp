// vigilserver-sim: a stand-in for the access-control server on a loopback port. It
// answers the client's JSON commands from a network described in a configuration file,
// runs a simulated controller per node for the command frames, logs what it receives,
// writes events to day files or to "Eventlog", and can be told to misbehave.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim_network.h"
#include "sim_server.h"

namespace {

const char kHelp[] = R"(Usage: vigilserver-sim [options]

A stand-in for the access-control server: the same JSON-over-TCP commands (c_cmd 1000,
1001, 1002, 1006, 1007, 1008) and controller command frames (short A0|area, extended
FF 00 5A A5, raw area/len/72 1D 00 00 00/len) on one TCP port, answered from a network
described in a configuration file, with a simulated controller per configured node.

Options:
  --config FILE        network description (JSON, below); without it the network is empty
  --bind ADDRESS       IPv4 address to listen on (default 127.0.0.1)
  --port N             client port (default 1631; 0 picks a free port)
  --control-port N     control port (default 0: a free port)
  --log FILE           append one line per connection and per message received:
                         CONNECT <n>
                         JSON <the request text exactly as received>
                         FRAME <the frame bytes in upper-case hex>
                         GARBAGE <bytes that fit no message form, in hex>
  --events DIR         event folder: events are appended as 100-byte records to the day
                       file "%04d%02d%02d.msg" of the record's date (bytes 9, 8, 7);
                       reported as "ServerPath" (DIR/) unless "server_path" is configured
  --odbc CONNECTION    ODBC connection string (for example
                       "DSN=VigilTest;UID=vigil;PWD=...;DATABASE=vigil"): events become
                       rows of "Eventlog", created when missing
  --help               this text

On start it prints one line to standard output:
  vigilserver-sim listening on <address>:<port> control <address>:<control port>

Configuration file:
  { "name": "Server", "users": 50000, "duty_type": 0, "db_used": false,
    "server_path": "/srv/events/", "client_path": "/srv/client/", "polling": true,
    "layout": {"MemVersion": 2306, "MemSize": 548, "AreaNodeSize": 2438336},
    "areas": [ { "area": 0, "name": "Lobby", "flag": 2, "time_shift": 8,
                 "nodes": [ { "node": 1, "family": 5, "ctl_code": 0, "name": "Front door",
                              "polled": true, "online": true, "points": {"0": 1} } ] } ] }
  "layout": null leaves "MemVersion" out of the server information; other layout
  values make the client refuse the server. "flag" defaults to 2 (area active).

Answers:
  1000  name, layout values, db_used, Users, DutyType, ServerPath, ClientPath
  1001  Area, Start Node, End Node and each key that the request carries: AreaFlag,
        PollNode, Online (one character per node), NetFamily, CtlCode, AreaName,
        NetIdName (hex text), TimeShift
  1002  with "Node" equal to "Area" (the table load): one object per polled node from
        StartPp to EndPp with all 64 point words; otherwise the node's points StartPp
        to EndPp
  1006  stores the area's node names;  1007  stores the point words
  1008  reports the polling state as it was before the request, then sets it
Controller frames: the reply has the request's frame form with the body node, status,
data. 0x13 status read: status 3, data outputs and point word 0; 0x21 (node, 0x21,
1 or 0, x, x, mask): sets or clears output bits (mirrored in point word 0), status 1
for families 0-4 and 13, else 3. The download commands go to a controller model kept
per node: 0x24 information (status 3, 16 bytes: family at 0, firmware at 8, door
numbers at 9, 10, 11 and 13, controller code at 12), 0x12 parameter and sub-node
queries and memory reads, 0x20/0xA4 memory writes, 0x27/0x86 anti-passback resets,
0x29/0x83 card records in the family's layout and capacity, 0x57 door maps, 0x89
per-door zones, 0x26 site codes, 0x23/0x28 clock, 0x2A time zones, 0x32/0x2B door
groups, 0x2C holidays, 0x4D aliases and start dates, 0x88 validity dates, and on
family 22 the extended 0x2E/0x2B aliases and dates (a refused command gets status 2). Anything else is
remembered and acknowledged (status 1, or 4 in an extended frame). A node that is not
configured never answers.

Control port (one command per line, one answer line "OK ..." or "ERR ..."):
  PING
  MISBEHAVE normal | noreply | empty | malformed | split <ms> | overlong <bytes>
          | status <byte> | hold
                       the next message received gets this treatment (queued in order):
                       a normal answer (to reach a later message); no reply; connection
                       closed without a reply; reply cut off (JSON broken off half way,
                       a frame one byte short of its length); reply sent in two halves
                       <ms> apart; reply padded by <bytes> (a "pad" key in JSON, zero
                       bytes after a frame); frame status byte replaced; reply held
                       back until RELEASE
  REPLY <hex>          the next message is answered with exactly these bytes
  RELEASE              lets a held reply go
  SILENT <area> <node> <1|0>   the node's controller stops (or resumes) answering
  WAIT <n>             answers once <n> messages have been received in all (30 s limit)
  STATS                OK connections=<n> received=<n> polling=<Y|N>
  NODE <area> <node>   OK outputs=<n> commands=<n> point0=<n> last=<code>:<params>,...
  DUMP <area> <node> <file>    writes the controller model's state, one item a line:
                       family <code>; user <address> card= pin= mode= group= zone=
                       level= end=yy-mm-dd doors=<hex> zone1= flag= (the fields of the
                       family's layout); doormap <address> doors= zones=; zones
                       <address> <hex>; sitecode <entry> <code>; validity <address>
                       begin= end=; apb <first>-<last>,...; apb-table-resets <n>;
                       clock, timezone, doorgroup-clears, doorgroup, holidays,
                       holiday-bitmap, alias, startdate, dates, alias-resets,
                       date-resets (the bytes as sent, in hex)
  FIRMWARE <area> <node> <byte>   firmware byte its information query reports
  DOORS <area> <node> <d0> ...    door numbers its queries report (default the node)
  OFFLINE <area> <node> <1|0>     download commands answered with status 0
  NODESTATUS <area> <node> <byte> download commands answered with this status and not
                       carried out (-1 ends it)
  EVENT <200 hex digits>        writes one 100-byte record; OK <day file> or OK <REC_INDEX>
  EVENT-BEGIN <k> <200 hex>     writes only the first k bytes of the record (day files)
  EVENT-END                     writes the rest of that record
  QUIT                 stops the server
)";

bool Value(int& i, int argc, char** argv, std::string& out) {
  if (i + 1 >= argc) {
    std::fprintf(stderr, "vigilserver-sim: %s needs a value\n", argv[i]);
    return false;
  }
  out = argv[++i];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  vigil::sim::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string value;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    const bool known = arg == "--config" || arg == "--bind" || arg == "--port" ||
                       arg == "--control-port" || arg == "--log" || arg == "--events" ||
                       arg == "--odbc";
    if (!known) {
      std::fprintf(stderr, "vigilserver-sim: unknown option %s (see --help)\n", arg.c_str());
      return 2;
    }
    if (!Value(i, argc, argv, value)) return 2;
    if (arg == "--config") options.config = value;
    if (arg == "--bind") options.bind = value;
    if (arg == "--port") options.port = std::atoi(value.c_str());
    if (arg == "--control-port") options.controlPort = std::atoi(value.c_str());
    if (arg == "--log") options.log = value;
    if (arg == "--events") options.events = value;
    if (arg == "--odbc") options.odbc = value;
  }

  vigil::sim::Network network;
  std::string error;
  if (!options.config.empty() && !network.Load(options.config, error)) {
    std::fprintf(stderr, "vigilserver-sim: %s\n", error.c_str());
    return 1;
  }
  // Like the real server, report the folder of the day files as "ServerPath" (with its
  // trailing separator) unless the configuration names one.
  if (network.Info().serverPath.empty() && !options.events.empty()) {
    network.Info().serverPath = options.events;
    if (network.Info().serverPath.back() != '/') network.Info().serverPath += '/';
  }
  vigil::sim::Server server(network, options);
  if (!server.Start(error)) {
    std::fprintf(stderr, "vigilserver-sim: %s\n", error.c_str());
    return 1;
  }
  std::printf("vigilserver-sim listening on %s:%d control %s:%d\n", options.bind.c_str(),
              server.Port(), options.bind.c_str(), server.ControlPort());
  std::fflush(stdout);
  server.Run();
  std::fflush(nullptr);
  _exit(0);  // connection threads may still be blocked in their sockets
}
