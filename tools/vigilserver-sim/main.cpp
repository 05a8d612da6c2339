// vigilserver-sim: a stand-in for the access-control server on a loopback port. It
// answers the client's JSON commands from a network described in a configuration file,
// runs a simulated controller per node for the command frames, logs what it receives,
// writes events to day files or to "Eventlog", and can be told to misbehave.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "control_file.h"
#include "inject.h"
#include "sim_network.h"
#include "sim_server.h"

namespace {

// A raw string is printed as typed, so quotes and backslashes need no escaping here. It ends at
// the first closing parenthesis that stands directly before a double quote; an edit that puts
// those two characters side by side inside the text cuts the help short and breaks the build. The
// defaults named in it are plain text: the ones that apply come from Options and
// kDefaultControlFile, so a change there has to be repeated here.
const char kHelp[] = R"(Usage: vigilserver-sim [options]
       vigilserver-sim inject [--control HOST:PORT | --control-file FILE]
                              (--swipe AREA NODE USER | --alarm AREA NODE
                               | --input AREA NODE POINT VALUE)... [--burst N]

A stand-in for the access-control server: the same JSON-over-TCP commands (c_cmd 1000,
1001, 1002, 1006, 1007, 1008) and controller command frames (short A0|area, extended
FF 00 5A A5, raw area/len/72 1D 00 00 00/len) on one TCP port, answered from a network
described in a configuration file, with a simulated controller per configured node.

Options:
  --config FILE        network description (JSON, below); without it the network is empty
  --bind ADDRESS       IPv4 address to listen on (default 127.0.0.1)
  --port N             client port (default 1631; 0 picks a free port)
  --control-port N     control port (default 0: a free port)
  --control-file FILE  where to write "<address>:<control port>" at start (default
                       "vigilserver-sim.control" in the working folder)
  --log FILE           append one line per connection and per message received:
                         CONNECT <n>
                         JSON <the request text exactly as received>
                         FRAME <the frame bytes in upper-case hex>
                         GARBAGE <bytes that fit no message form, in hex>
                         REFUSED <why a JSON request was refused>
  --events DIR         event folder: events are appended as 100-byte records to the day
                       file "%04d%02d%02d.msg" of the record's date (bytes 9, 8, 7);
                       reported as "ServerPath" (DIR/) unless "server_path" is configured
  --odbc CONNECTION    ODBC connection string (for example
                       "DSN=VigilTest;UID=vigil;PWD=...;DATABASE=vigil"): events become
                       rows of "Eventlog", created when missing; after a database
                       restart the next event connects again (while the database is
                       down, EVENT answers "ERR database unreachable, ...")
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

Requests are checked before they are answered: "l_user" (text) and "cmd_array"
(commands) and nothing else at the top; each command carries the keys below that its
c_cmd needs, of their types, and no other key. A request that fails the check is
refused: it is logged (REFUSED), counted (STATS) and answered with {"error": <why>},
which holds no "resp_array".
  1000  optional "MemVersion", "ServerPath", "ClientPath" (each the empty text)
  1001  "Area", "Start Node", "End Node" integers; optional, each the empty text:
        "AreaFlag", "PollNode", "Online", "NetFamily", "CtlCode", "AreaName",
        "NetIdName", "TimeShift"
  1002  "Area", "Node", "StartPp", "EndPp" integers
  1006  "Area", "Start Node", "End Node" integers, "NetIdName" text
  1007  "Area", "Node" integers, "IO_Array" of {"Index" integer, "IOSta" text}
  1008  "Polling" "Y" or "N"

Answers:
  1000  name, db_used, Users, DutyType; the layout values when "MemVersion" is asked
        for, ServerPath and ClientPath when asked for
  1001  Area, Start Node, End Node and each key that the request carries: AreaFlag,
        PollNode, Online (one character per node), NetFamily, CtlCode, AreaName,
        NetIdName (hex text), TimeShift
  1002  with "Node" equal to "Area" (the table load): one object per polled node from
        StartPp to EndPp with all 64 point words; otherwise the node's points StartPp
        to EndPp
  1006  stores the area's node names;  1007  stores the point words
  1008  reports the polling state as it was before the request, then sets it
Controller frames: the reply has the request's frame form with the body node, status,
data. I/O: 0x13 status read: status 3, data 0 0 0 <outputs in bits 4-7> <inputs in bits
0-3>; 0x21 (node, 0x21, 1 or 0, x, x, mask): sets or clears output bits (mirrored in
point word 0; on families 0-4 and 13 outputs 1 and 2 are the Wiegand-port doors),
status 1. Readers (operation codes 0x80 arm, 0x81
disarm, 0x82 open normally-open, 0x83 close, 0x84 open momentarily, 0x00 status):
  families 0-4, 13: 0x23 03 r 21 OP (reader r), 0x5A Wiegand doors, 0x15 reader mask and
    on-line bytes, 0x12 reader door numbers
  families 9-11, 16, 18, 20, 21: 0x21 OP (the node)
  families 12, 15, 17, 19: 0x3F status, 0x24 a b (1 1 arm, 1 0 disarm, 0 1 open
    momentarily, 0 0 open normally-open, 1 2 or 0 2 close; the state in data bytes 1
    and 2); families 5-8 take the 0x24 a b commands too
  family 22: 0x21 OP [p] (p 0 or 3 WG-1, 1 WG-2, 9-16 reader), 0x30 bus 01 00 00 03 r 21
    OP (reader r), 0x12 81 reader mask, 0x12 05 door numbers
  timed opening: 0x5C (families 5, 7, 12, 15, 17, 19), 0x20 (10, 11, 16, 20, 21)
Parking (extended frames): 0x12 F1 00 settings (status 3, data 0 <allowed minutes>
<stay control>), 0x12 F1 01 <first slot, 2 bytes> 01 00 a block of 256 slots (status 3,
data 0 then station and minutes per slot, 255 a free slot), 0x20 F1 00 <minutes> <1|0>
writes the settings (status 4), 0x30 <bus> 00 64 00 03 <reader> 21 84 00 opens the gate
(status 3, data 4).
Point words (64 per node, as floor plans read them): a reader command writes the door
word of its reader (open 0x20, armed 0x08): families 0-4 and 13 readers 1-16 in words
0-15, family 22 also WG-1 and WG-2 in 16 and 17, the one-door families word 0; families
0-4 and 13 keep DI 1-4 in bits 0-3 and DO 1-4 in bits 20-23 of word 19. Mailboxes (node
key "mailboxes": boxes 1 to N present): four bits per box from word 32 (present, open,
-, alarm); 0x21 90 <box> opens a box (status 3). Lift floors 1-64 in words 40 and 41:
0x21 91 <8 mask bytes> 00 <00 enable | 02 disable> (status 3); 0x21 92 <word> 02 BC
<bit> (family 22) is acknowledged. DIO families (two bits per point in word point/16,
outputs from point 512): 0x17 <1 on | 2 off> <output> (families 23, 24; status 0x80),
raw 0x05 00 <output> <FF on | 00 off> 00 (family 25; a five-byte reply body).
0x24 alone (every family): status 3, 16 bytes: family, 7 zeros, "version", "door"
twice, 0, the controller code. The download commands go to a controller model kept per node (after the commands
above, which answer first): 0x12 parameter and sub-node queries and memory reads,
0x20/0xA4 memory writes, 0x27/0x86 anti-passback resets, 0x29/0x83 card records in the
family's layout and capacity, 0x57 door maps, 0x89 per-door zones, 0x26 site codes,
0x33 single users (with their site code and anti-passback byte), 0x8B single users with
a begin date and times of day and the read-back 0x87 (families 18, 22),
0x23/0x28 clock, 0x2A time zones, 0x32/0x2B door groups, 0x2C holidays, 0x4D aliases and
start dates, 0x88 validity dates, and on family 22 the extended 0x2E/0x2B aliases and
dates. Lift controllers keep floor tables: 0x47/0x48 by user address
(families 5, 15, 17, 19: 4 bytes a user; 6, 7, 12: 8 bytes; status 1 written, 3 read),
0x20/0x12 in 16-bit memory, and on families 18 and 22 0xA5 writes and 8-byte 0xA4 reads
from 0x50000 on (status 4 written, 3 read; a read answers the count, then the bytes).
Lift controllers behind a forwarder: 0x23 <length> <frame> on families 0-4 and 13,
0x30 <port> 00 64 <length, 2 bytes> <frame> on 18 and 22 (port 2 for sub-addresses above
8, else 1; the wrong port is refused); 0x24 to a sub-address answers its model code in
reply byte 15, set by the node key "lift_models" ({"<sub-address>": <model>}). The anti-passback map (15000 users, "inside" and "initial" bitmaps; "initial" is
the bits the resets set): family 13 0x1A reads, 0x2E sets one user, 0x27 resets all,
0x14 the parking counts (cards inside from the map); family 22 0x8A 0x00 reads, 0x8A
0x01 sets one user, 0x86 0x01 <first> <last> 0x01 resets a range (a refused command
gets status 2). A node set OFFLINE or to a NODESTATUS answers
every command that way. Anything else is remembered and acknowledged (status 1, or 4
in an extended frame). A node that is not configured never answers.
Node keys for these: "inputs" (DI bits), "readers" (present-reader mask),
"offline_readers", "reader_doors" (16 door numbers), "wiegand_doors" (two), "version",
"door", "parking" ({"allow": 15, "stay_control": false, "slots": {"<slot>": [<station>,
<minutes>]}}).
Readers keeping their own users (node keys "reader_model": the model code their 0x24
reports, "reader_node": true for a node that is such a reader itself): 0x23 n r <cmd>
(families other than 22) and 0x30 <port> 00 <30|20> 00 n r <cmd> (family 22) forward
<cmd> to reader r (1-16): 0x24 status (model in data byte 12), 0x12 <addr> <n> memory
read, 0x20 <addr> <n> <data> memory write, 0x83 one user (long layout 01 <index> 23-24
bytes for models 192-198 and 208, else <index> 8-9 bytes), 0x87 <index> 01 its read-back;
a reader node takes 0x83 and 0x87 itself.
Reads of a controller's own user table: 0x5D <index> 04 four site codes (10 bytes each),
0x1D <address> 01 the user's 12- or 13-byte record, on family 22 0x2B <address> 00 01
the user's begin date (status 3).

Control port (one command per line, one answer line "OK ..." or "ERR ..."):
  PING
  MISBEHAVE normal | noreply | empty | malformed | split <ms> | overlong <bytes>
          | status <byte> | hold | drip <ms> <bytes> | trailing <bytes> <ms>
                       the next message received gets this treatment (queued in order):
                       a normal answer (to reach a later message); no reply; connection
                       closed without a reply; reply cut off (JSON broken off half way,
                       a frame one byte short of its length); reply sent in two halves
                       <ms> apart; reply padded by <bytes> (a "pad" key in JSON, zero
                       bytes after a frame); frame status byte replaced (a status
                       other than the controller's own refuses the command: the
                       controller stays as it was); reply held back until RELEASE;
                       reply sent in pieces of <bytes> (at least 1), <ms> apart; reply
                       followed by <bytes> bytes EE that belong to no reply, sent with
                       it (<ms> 0) or one by one <ms> apart
  REPLY <hex>          the next message is answered with exactly these bytes
  RELEASE              lets a held reply go
  SILENT <area> <node> <1|0>   the node's controller stops (or resumes) answering
  WAIT <n>             answers once <n> messages have been received in all (30 s limit)
  STATS                OK connections=<n> received=<n> refused=<n> polling=<Y|N>
  NODE <area> <node>   OK outputs=<n> commands=<n> point0=<n> last=<code>:<params>,...
                       di=<n> do=<n> mask=<n> rdr<slot>=<door>/<armed>/<held>/<op> ...
                       timed=<code>:<from>-<to> park=<allowed>/<stay control>
                       gate=<openings>:<reader>  (slot 0 the node, 1-16 readers, 17 and
                       18 the Wiegand ports; only slots commanded, open or armed)
  DUMP <area> <node> <file>    writes the controller model's state, one item a line:
                       family <code>; user <address> card= pin= mode= group= zone=
                       level= end=yy-mm-dd doors=<hex> zone1= flag= (the fields of the
                       family's layout); window <address> <hex> (0x8B begin date
                       and times of day); doormap <address> doors= zones=; zones
                       <address> <hex>; sitecode <entry> <code>; validity <address>
                       begin= end=; apb <first>-<last>,...; apb-inside <ranges>;
                       apb-table-resets <n>;
                       clock, timezone, doorgroup-clears, doorgroup, holidays,
                       holiday-bitmap, alias, startdate, dates, alias-resets,
                       date-resets (the bytes as sent, in hex)
  FIRMWARE <area> <node> <byte>   firmware byte its information query reports
  DOORS <area> <node> <d0> ...    door numbers its queries report (default the node)
  OFFLINE <area> <node> <1|0>     download commands answered with status 0
  NODESTATUS <area> <node> <byte> download commands answered with this status and not
                       carried out (-1 ends it)
  MISSTORE <area> <node> <1|0>    users it is sent are kept with bit 0 of the card
                       code flipped (a read-back then differs)
  INPUT <area> <node> <point> <value>  switches an input: families 0-4 and 13 bit
                       <point> (0-7) of word 19 to 0 or 1, families 14 and 23-25 the
                       two-bit value (0-3) of point 0-1023
  POINT <area> <node> <word> [<value>] reads (OK <value>) or sets point word 0-63
  KCA <node> <point> <flags>   writes the flag word of the intercom flag file
                       "%02dS%07d.kca" (node, point) in the event folder (--events)
  EVENT <200 hex digits>        writes one 100-byte record; OK <day file> or OK <REC_INDEX>
  EVENT-BEGIN <k> <200 hex>     writes only the first k bytes of the record (day files),
                                holding the day file's writer lock until EVENT-END
  EVENT-END                     writes the rest of that record
  Day files: a record is appended under the file's writer lock (flock), after bytes that
  a crashed writer left past the last record boundary are completed with 0xFF.
  QUIT                 stops the server

Inject (a client of a running stand-in's control port; writes through EVENT, so the
stand-in needs --events or --odbc):
  --swipe AREA NODE USER  a card let through (event code 11) at reader 1 of the node,
                          whose door has the node's number; USER is the user address
  --alarm AREA NODE       an alarm of the node (event code 17)
  --input AREA NODE POINT VALUE  switches an input of the node first (the control
                          port's INPUT command)
  --burst N               repeats the named events N times; alone: N swipes at node 1 of
                          area 0 by users 1 to N
  Events carry the current local time. The control port is --control, else the address
  in --control-file, else $VIGIL_SIM_CONTROL (HOST:PORT), else the address in
  "vigilserver-sim.control" of the current folder. Prints one line; exit status 0 when
  every input was switched and every event written, 1 when the stand-in refused one or
  was not reached.
  Example: vigilserver-sim inject --swipe 0 1 12 --alarm 0 1
)";

// Fetches the value that follows an option and moves the caller's index onto it, which is why i is
// a reference. With the arguments "--port 1700", i is 1 on entry and 2 on return, and the loop's
// own ++i then goes on to the next option. When the option is the last argument it gives false and
// leaves i and out as they were. The value is taken as it stands, even when it begins with dashes.
bool Value(int& i, int argc, char** argv, std::string& out) {
  if (i + 1 >= argc) {
    // i has not moved yet, so argv[i] is still the option's name and not a value.
    std::fprintf(stderr, "vigilserver-sim: %s needs a value\n", argv[i]);
    return false;
  }
  // The increment comes before the read, so out gets the argument after the option. The check
  // above keeps i below argc, since argv[argc] is a null pointer and a string cannot be built from
  // that.
  out = argv[++i];
  return true;
}

}  // namespace

// Runs in one of two modes: as the inject client, or as the server after a fixed order of steps,
// which is options, network, event folder, Start, control file, listening line, Run. Exit status 2
// means that the command line was wrong, 1 that the configuration could not be loaded or the
// server could not start, and 0 that the help was shown or the server ran and was stopped. The
// inject mode returns whatever RunInject gives.
int main(int argc, char** argv) {
  // The word is recognised only as the first argument; further on it counts as an unknown option.
  // RunInject gets the arguments shifted by one, so its argv[0] is "inject" and its own options
  // start at index 1, as in a normal main. The test of argc comes first because argv[1] is null
  // when there are no arguments, and strcmp must not be given that.
  if (argc > 1 && std::strcmp(argv[1], "inject") == 0) return vigil::sim::RunInject(argc - 1, argv + 1);
  // Holds the defaults until an option replaces one, so whatever is not named on the command line
  // keeps the value set in Options.
  vigil::sim::Options options;
  // Kept outside Options because main writes this file itself and does not pass its name to the
  // server.
  std::string controlFile = vigil::sim::kDefaultControlFile;
  // Starts at 1 to skip the program name. Every option except the help takes a value, so a normal
  // round uses up two arguments: one through Value and one through ++i. For "--port 0 --log a.txt"
  // i is 1 and then 3, and the loop ends at 5. An option given twice keeps its last value.
  for (int i = 1; i < argc; ++i) {
    // Copied into a std::string so that == below compares the text; on the bare pointers it would
    // compare addresses.
    const std::string arg = argv[i];
    std::string value;
    // Tested ahead of the other options because it takes no value. It acts as soon as it is
    // reached: "--help --bogus" prints the text and gives 0, while "--bogus --help" stops at the
    // first word with 2.
    if (arg == "--help" || arg == "-h") {
      // fputs does not interpret the text. The help holds percent signs, as in the day file
      // pattern, which printf would take for conversions with missing arguments.
      std::fputs(kHelp, stdout);
      return 0;
    }
    // A new option has to be added both here and in the assignments below. Named only here, it
    // would take its value and have no effect; named only below, it would be rejected before it
    // got there.
    const bool known = arg == "--config" || arg == "--bind" || arg == "--port" ||
                       arg == "--control-port" || arg == "--control-file" || arg == "--log" ||
                       arg == "--events" || arg == "--odbc";
    // Checked before the value is fetched, so a mistyped option at the end of the line is reported
    // as unknown and not as lacking a value.
    if (!known) {
      std::fprintf(stderr, "vigilserver-sim: unknown option %s (see --help)\n", arg.c_str());
      return 2;
    }
    // From here on i stands on the value, while arg still holds the option's name for the
    // comparisons that follow. Value has already printed the reason when it gives false.
    if (!Value(i, argc, argv, value)) return 2;
    // One of these tests matches, as arg is known to be one of the eight names. The values are
    // only stored here; the file is loaded after the loop, so the order of the options does not
    // matter.
    if (arg == "--config") options.config = value;
    // The same text goes to the server, into the control file and into the listening line.
    if (arg == "--bind") options.bind = value;
    // atoi reads the leading digits and gives 0 when there are none, and 0 is also the number that
    // asks for a free port.
    if (arg == "--port") options.port = std::atoi(value.c_str());
    if (arg == "--control-port") options.controlPort = std::atoi(value.c_str());
    if (arg == "--control-file") controlFile = value;
    if (arg == "--log") options.log = value;
    if (arg == "--events") options.events = value;
    if (arg == "--odbc") options.odbc = value;
  }

  // Stays empty without --config, and then no node is configured. It is declared ahead of the
  // server, which is built on it, so on an early return it is destroyed after the server.
  vigil::sim::Network network;
  // Shared by the three calls below that can fail. Each message is printed right after the call it
  // belongs to, before the next call can replace it.
  std::string error;
  // The empty test comes first, so Load is not called without a file name. A configuration that
  // fails to load ends the program before Start is called.
  if (!options.config.empty() && !network.Load(options.config, error)) {
    std::fprintf(stderr, "vigilserver-sim: %s\n", error.c_str());
    return 1;
  }
  // Like the real server, report the folder of the day files as "ServerPath" (with its
  // trailing separator) unless the configuration names one.
  if (network.Info().serverPath.empty() && !options.events.empty()) {
    // Done after Load, so that a configured path is seen and kept, and before the server is built
    // on the network. Only the reported path changes; options.events stays as it was typed.
    network.Info().serverPath = options.events;
    // "/tmp/ev" becomes "/tmp/ev/", and "/tmp/ev/" stays as it is. Calling back() needs a text
    // that is not empty, which the condition on options.events ensures.
    if (network.Info().serverPath.back() != '/') network.Info().serverPath += '/';
  }
  // Built only once the options and the network are complete; nothing below changes either of
  // them.
  vigil::sim::Server server(network, options);
  // Has to succeed before Port() and ControlPort() are asked for below, because a port given as 0
  // has no number until one is picked.
  if (!server.Start(error)) {
    // Goes to standard error, so a script that reads standard output for the listening line does
    // not take this text for it.
    std::fprintf(stderr, "vigilserver-sim: %s\n", error.c_str());
    return 1;
  }
  // A control file that cannot be written leaves inject to --control; the server runs on.
  if (!vigil::sim::WriteControlFile(controlFile, options.bind, server.ControlPort(), error)) {
    // Unlike the two failures above, this one does not return. The listening line still follows
    // and gives the control address, which can be passed to inject by hand.
    std::fprintf(stderr, "vigilserver-sim: control address not written: %s\n", error.c_str());
  }
  // Printed after the attempt to write the control file, so a script that waits for this line can
  // read the file straight away if it was written. The ports come from the server and not from the
  // options, which may hold 0.
  std::printf("vigilserver-sim listening on %s:%d control %s:%d\n", options.bind.c_str(),
              server.Port(), options.bind.c_str(), server.ControlPort());
  // Standard output is usually block-buffered when it is a pipe or a file. Without the flush the
  // line could stay in the buffer while Run is working, and a parent process waiting for it would
  // hang.
  std::fflush(stdout);
  // The main thread stays in this call while the server works, so what follows is shutdown only.
  server.Run();
  // A null argument flushes every open C output stream. It has to come before _exit, which ends
  // the process without writing out stdio buffers.
  std::fflush(nullptr);
  // A plain return would destroy server and network and run the static destructors while those
  // threads may still be using them; _exit skips all of that and ends the threads with the
  // process.
  _exit(0);  // connection threads may still be blocked in their sockets
}
