// The parts of the SMTP library that work without a network: reply assembly,
// dot-stuffing, IPv4 parsing, host-name normalisation, base64 and EHLO keywords.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "base64.h"
#include "connect.h"
#include "dot_stuffer.h"
#include "mailsend.h"
#include "reply_parser.h"
#include "session.h"
#include "session_io.h"
#include "socket_layer.h"

namespace vigil::smtp {
namespace {

// One row of the table below. The code and text columns are compared only when the expected state
// is not Invalid, so the values in the "letters in the code" row document the case without being
// checked.
struct ReplyCase {
  const char* name;
  std::string bytes;
  ReplyParser::State state;
  int code;
  std::string text;
  size_t consumed;  // bytes taken before the parser stopped
};

// Feeds bytes one at a time until the parser leaves NeedMore or the input runs out. The index is
// advanced as the byte is handed over, so consumed includes the byte that ended or broke the
// reply. Empty input returns NeedMore with consumed at 0.
ReplyParser::State FeedAll(ReplyParser& parser, const std::string& bytes, size_t& consumed) {
  ReplyParser::State state = ReplyParser::State::NeedMore;
  for (consumed = 0; consumed < bytes.size() && state == ReplyParser::State::NeedMore;) {
    state = parser.Feed(bytes[consumed++]);
  }
  return state;
}

TEST(ReplyParserTest, AssemblesRepliesByTheTextRules) {
  using S = ReplyParser::State;
  // A line end turns into one blank, and so does the separator after a repeated code, which is why
  // "250-first", "250 second" gives two blanks between the words. Blanks at the very start are
  // dropped, and runs inside a line shrink to one. A line with another code followed by a blank
  // keeps that code in the text ("251 b"), while with a dash the code disappears.
  const ReplyCase cases[] = {
      {"single line", "250 OK\r\n", S::Done, 250, "OK ", 8},
      {"code only", "220\r\n", S::Done, 220, " ", 5},
      {"two lines", "250-first\r\n250 second\r\n", S::Done, 250, "first  second ", 23},
      {"leading blanks dropped, runs cut", "250    a \t  b\r\n", S::Done, 250, "a b ", 15},
      {"other code with blank does not end", "250-a\r\n251 b\r\n250 c\r\n", S::Done, 250,
       "a 251 b  c ", 21},
      {"other code with dash counts as blank", "250-a\r\n251-b\r\n250 c\r\n", S::Done, 250,
       "a  b  c ", 21},
      {"bytes after the reply are not taken", "250 x\r\n999 y\r\n", S::Done, 250, "x ", 7},
      {"bare LF ends a line", "250-a\n250 b\n", S::Done, 250, "a  b ", 12},
      {"last line of the code alone", "250-a\r\n250\r\n", S::Done, 250, "a  ", 12},
      {"last line of the code and LF", "250-a\n250\n", S::Done, 250, "a  ", 10},
      {"letters in the code", "2x0 nope\r\n", S::Invalid, 2, "", 2},
      {"incomplete", "250-a\r\n", S::NeedMore, 250, "a ", 7},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh parser per row, so neither code nor text carries over from the previous reply.
    ReplyParser parser;
    size_t consumed = 0;
    EXPECT_EQ(FeedAll(parser, c.bytes, consumed), c.state);
    if (c.state != S::Invalid) {
      EXPECT_EQ(parser.Code(), c.code);
      EXPECT_EQ(parser.Text(), c.text);
    }
    // Checked for Invalid rows too: "2x0" must stop at its second byte, and the reply followed by
    // "999 y" must stop after 7 bytes, leaving the rest for the next reply.
    EXPECT_EQ(consumed, c.consumed);
  }
}

// The cap limits what is stored, not what is read. The first line alone brings 9000 characters,
// yet the parser must still recognise the final "250 " line after the text is full, or the reply
// would never end.
TEST(ReplyParserTest, CapsTheTextAt8191Characters) {
  ReplyParser parser;
  size_t consumed = 0;
  const std::string bytes = "250-" + std::string(9000, 'a') + "\r\n250 " + std::string(10, 'b') + "\r\n";
  ASSERT_EQ(FeedAll(parser, bytes, consumed), ReplyParser::State::Done);
  EXPECT_EQ(parser.Text().size(), 8191u);
  EXPECT_EQ(consumed, bytes.size());
}

// One row: the writes are stuffed one after the other and their output is compared as a single
// string.
struct StuffCase {
  const char* name;
  std::vector<std::string> writes;  // successive calls sharing the state
  std::string expected;
  int finalState;
};

TEST(DotStufferTest, NormalisesLineEndsAndDoublesLeadingDots) {
  // A CR is passed on at once and its LF is added only when the next byte shows that none follows.
  // So "a\r\rb" gives CR, then LF and CR at the second CR, then LF before the b. Data that stops
  // after a CR stays at "a\r" in state kAfterCr, and a following "\nb" completes the pair without
  // a second LF. A lone CR or LF starts a new line, so a dot after it is doubled.
  const StuffCase cases[] = {
      {"first line starting with a dot", {".hidden\r\n"}, "..hidden\r\n", DotStuffer::kAfterLf},
      {"dot after a line end", {"a\r\n.b\r\n.\r\n"}, "a\r\n..b\r\n..\r\n", DotStuffer::kAfterLf},
      {"dot inside a line", {"a.b"}, "a.b", DotStuffer::kInLine},
      {"lone LF", {"a\nb"}, "a\r\nb", DotStuffer::kInLine},
      {"lone CR", {"a\rb"}, "a\r\nb", DotStuffer::kInLine},
      {"CR CR", {"a\r\rb"}, "a\r\n\r\nb", DotStuffer::kInLine},
      {"CR LF across two calls", {"a\r", "\nb"}, "a\r\nb", DotStuffer::kInLine},
      {"dot after LF across calls", {"a\r\n", ".b"}, "a\r\n..b", DotStuffer::kInLine},
      {"ending in CR", {"a\r"}, "a\r", DotStuffer::kAfterCr},
      {"dot after lone CR", {"a\r.b"}, "a\r\n..b", DotStuffer::kInLine},
  };
  for (const StuffCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Data begins as if a line had just ended, which is what makes a dot in the very first
    // position get doubled.
    int state = DotStuffer::kAfterLf;
    // The stuffer works on the caller's variable: the final state is read from it below, and it
    // links the calls when a line end is split between them.
    DotStuffer stuffer(state);
    std::string out;
    // Stuff appends to out, so the pieces of a row add up to one result.
    for (const std::string& w : c.writes) stuffer.Stuff(w.data(), w.size(), out);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(state, c.finalState);
  }
}

TEST(SocketLayerTest, ParsesIPv4AddressesInEveryAcceptedForm) {
  const struct {
    const char* text;
    const char* expected;  // dotted form, or null for not an address
  } cases[] = {
      {"10.1", "10.0.0.1"},           {"0x7f.1", "127.0.0.1"},
      {"1.2.3.256", nullptr},         {"192.168.1.1 ", "192.168.1.1"},
      {"1.2.3.4x", nullptr},          {"1.2.3.4.5", nullptr},
      {"010.1.1.1", "10.1.1.1"},      {"3232235777", "192.168.1.1"},
      {"1.65535", "1.0.255.255"},     {"1.16777216", nullptr},
      {"256.1", nullptr},             {"", nullptr},
      {"1..2", nullptr},              {"0xffffffff", "255.255.255.255"},
      {"4294967296", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const uint32_t address = net::ParseIPv4Address(c.text);
    if (!c.expected) {
      EXPECT_EQ(address, 0xFFFFFFFFU);
    } else {
      EXPECT_EQ(net::FormatIPv4Address(address), c.expected);
    }
  }
}

TEST(SocketLayerTest, NormalisesOrRefusesHostNames) {
  const std::string label63(63, 'a');
  const std::string label64(64, 'a');
  // Accepted names come out in lower case without the final dot, with leading blanks skipped and
  // the name ending at the next blank. An IPv6 address is rewritten in its short form, but the
  // bracketed form is refused. The two label rows sit on either side of the 63-byte limit.
  const struct {
    std::string name;
    bool accepted;
    std::string expected;
  } cases[] = {
      {"MAIL.Example.COM.", true, "mail.example.com"},
      {"  mail.example.com  trailing", true, "mail.example.com"},
      {"[::1]", false, ""},
      {"::1", true, "::1"},
      {"0:0:0:0:0:0:0:1", true, "::1"},
      {"ab", false, ""},
      {label63 + ".com", true, label63 + ".com"},
      {label64 + ".com", false, ""},
      {"-bad.example", false, ""},
      {"under_score.example", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    ASSERT_EQ(net::NormalizeHostName(c.name.c_str(), out), c.accepted) << out;
    if (c.accepted) {
      EXPECT_EQ(out, c.expected);
    }
  }
}

TEST(SocketLayerTest, LongNamesAreRefusedNotCut) {
  // Three labels of 63, one of 61 and one of 1, plus four dots, make 255. Adding "f" only
  // lengthens the last label to two bytes, so that row can fail on the total length alone.
  const std::string name255 = std::string(63, 'a') + "." + std::string(63, 'b') + "." +
                              std::string(63, 'c') + "." + std::string(61, 'd') + ".e";
  ASSERT_EQ(name255.size(), 255u);
  const struct {
    std::string name;
    bool accepted;
  } cases[] = {
      {name255, true},
      {name255 + ".", true},  // the trailing dot of a 255-byte name
      {name255 + "f", false},
      {name255 + ".f", false},
      {name255 + std::string(100, 'g'), false},
  };
  for (const auto& c : cases) {
    // The names differ mainly in length, so the trace shows the size.
    SCOPED_TRACE(c.name.size());
    std::string out;
    ASSERT_EQ(net::NormalizeHostName(c.name.c_str(), out), c.accepted) << out;
    if (c.accepted) {
      EXPECT_EQ(out, name255);
    }
  }
}

// Names with non-ASCII letters go by their ASCII ("xn--") form, as a lookup makes it:
// composed, lower case, 'ß' kept as its own letter.
TEST(SocketLayerTest, InternationalHostNamesGoByTheirAsciiForm) {
  std::string cjk22;
  for (int i = 0; i < 22; ++i) cjk22 += "\xe4\xb8\xad";  // 66 bytes, ASCII form 26
  // Some literals are split after a hex escape because a following letter such as "c" or "b" would
  // be read as another hex digit. The label limit applies to the ASCII form: a "ü" with 55 letters
  // becomes 4 + 55 + 4 = 63 characters and passes, and one more letter is refused. Malformed
  // UTF-8, including overlong and surrogate forms, is refused rather than repaired, and one bad
  // label refuses the whole name.
  const struct {
    const char* what;
    std::string name;
    bool accepted;
    std::string expected;
  } cases[] = {
      {"u-umlaut", "b\xc3\xbc" "cher.example", true, "xn--bcher-kva.example"},
      {"upper case and trailing dot", "B\xc3\x9c" "CHER.Example.", true,
       "xn--bcher-kva.example"},
      {"decomposed u and umlaut", "bu\xcc\x88" "cher.example", true, "xn--bcher-kva.example"},
      {"a-umlaut", "m\xc3\xa4il.example", true, "xn--mil-qla.example"},
      {"sharp s kept", "fa\xc3\x9f.de", true, "xn--fa-hia.de"},
      {"ideographic full stop", "a\xe3\x80\x82" "b\xc3\xbc.example", true,
       "a.xn--b-eha.example"},
      {"label of 66 bytes, ASCII form of 26", cjk22 + ".example", true,
       "xn--fiqaaaaaaaaaaaaaaaaaaaaa.example"},
      {"ASCII form of 63", "\xc3\xbc" + std::string(55, 'a') + ".example", true,
       "xn--" + std::string(55, 'a') + "-oxf.example"},
      {"ASCII form of 64", "\xc3\xbc" + std::string(56, 'a') + ".example", false, ""},
      {"Latin-1 byte", "b\xfc" "cher.example", false, ""},
      {"cut sequence", "b\xc3.example", false, ""},
      {"cut at the end", "example.b\xc3", false, ""},
      {"overlong dot", "a\xc0\xae" "b.example", false, ""},
      {"surrogate", "\xed\xa0\x80x.example", false, ""},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80x.example", false, ""},
      {"five-byte form", "\xf8\x88\x80\x80\x80x.example", false, ""},
      {"leading hyphen", "-\xc3\xbc.example", false, ""},
      {"underscore", "b\xc3\xbc_x.example", false, ""},
      {"emoji", "\xf0\x9f\x98\x80.example", false, ""},
      {"joiner out of context", "a\xe2\x80\x8d" "b.example", false, ""},
      {"maps onto an underscore", "\xef\xbc\xbfx.example", false, ""},
      {"bad A-label beside", "b\xc3\xbc.xn--zz.example", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    ASSERT_EQ(net::NormalizeHostName(c.name.c_str(), out), c.accepted) << out;
    if (c.accepted) {
      EXPECT_EQ(out, c.expected);
    } else {
      // A refused name must leave nothing behind that a caller could take for a host.
      EXPECT_TRUE(out.empty()) << out;
    }
  }
}

TEST(SessionTimeoutTest, SecondsBecomeMillisecondsWithoutOverflow) {
  // A timeout of 0 means different things: 20 seconds for a reply, but no limit for data. 3000000
  // seconds would be 3000000000 ms, above INT32_MAX, so the result is capped there.
  const struct {
    int32_t seconds;
    int reply;  // ReplyTimeoutMs
    int data;   // DataTimeoutMs (-1: no limit)
  } cases[] = {
      {0, 20000, -1},
      {5, 5000, 5000},
      {600, 600000, 600000},
      {3000000, INT32_MAX, INT32_MAX},  // stored unchanged by a connect: capped, not wrapped
      {INT32_MAX, INT32_MAX, INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    SmtpSession s;
    s.timeout = c.seconds;
    EXPECT_EQ(ReplyTimeoutMs(s), c.reply);
    EXPECT_EQ(DataTimeoutMs(s), c.data);
  }
}

TEST(Base64Test, EncodesAuthenticationExchanges) {
  // The PLAIN response contains NUL bytes, so its length of 11 is given explicitly; otherwise the
  // string would end before its first character. The last row has bytes above 0x7f, which must be
  // encoded as unsigned values.
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {std::string("\0joe\0secret", 11), "AGpvZQBzZWNyZXQ="},
      {"\xff\xfe\xfd", "//79"},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Encode(c.in), c.out) << c.in;
}

// The port and option rules of a connect: which port is dialled, whether TLS starts at
// once or through STARTTLS, and whether EHLO is used.
TEST(ConnectRulesTest, PortsAndOptionsFollowTheRulesInOrder) {
  // Port 0 asks for a default: 465 with implicit TLS, otherwise 25. Port 465 switches implicit TLS
  // on unless the tunnel option is set. STARTTLS brings EHLO with it because the offer is read
  // from the EHLO reply; implicit TLS does not add it.
  const struct {
    const char* what;
    int32_t port;
    uint32_t options;
    int32_t dialled;
    uint32_t result;
  } cases[] = {
      {"465 starts TLS at once", 465, 0, 465, SMTP_OPTION_SECURE_IMPLICIT | SMTP_OPTION_SECURE},
      {"465 with the tunnel option stays plain", 465, SMTP_OPTION_TUNNEL, 465, SMTP_OPTION_TUNNEL},
      {"587 uses EHLO", 587, 0, 587, SMTP_OPTION_EXTENDED},
      {"25 with options 0 uses HELO", 25, 0, 25, 0},
      {"0 with implicit TLS dials 465", 0, SMTP_OPTION_SECURE_IMPLICIT, 465,
       SMTP_OPTION_SECURE_IMPLICIT | SMTP_OPTION_SECURE},
      {"0 with STARTTLS dials 25 and uses EHLO", 0, SMTP_OPTION_SECURE, 25,
       SMTP_OPTION_SECURE | SMTP_OPTION_EXTENDED},
      {"0 without TLS dials 25", 0, 0, 25, 0},
      {"587 with STARTTLS", 587, SMTP_OPTION_SECURE, 587, SMTP_OPTION_SECURE | SMTP_OPTION_EXTENDED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t port = c.port;
    uint32_t options = c.options;
    // Port and options are changed in place. The whole option word is compared, so a bit added by
    // mistake fails the row.
    ApplyConnectRules(port, options);
    EXPECT_EQ(port, c.dialled);
    EXPECT_EQ(options, c.result);
  }
}

TEST(ExtensionsTest, FindsKeywordsAndAuthMethods) {
  // Texts are in the joined form the reply parser produces, with the greeting in front. Keywords
  // match in either case, and "AUTH=" introduces methods just as "AUTH " does.
  const struct {
    const char* text;
    uint32_t bits;
  } cases[] = {
      {"fake.test greets you AUTH LOGIN PLAIN", SMTP_EXTOPT_AUTHLOGIN | SMTP_EXTOPT_AUTHPLAIN},
      {"x auth login plain", SMTP_EXTOPT_AUTHLOGIN | SMTP_EXTOPT_AUTHPLAIN},
      {"x AUTH=LOGIN", SMTP_EXTOPT_AUTHLOGIN},
      {"x STARTTLS SIZE 1000 8BITMIME", SMTP_EXTOPT_STARTTLS | SMTP_EXTOPT_SIZE | SMTP_EXTOPT_8BITMIME},
      {"x DSN SMTPUTF8", SMTP_EXTOPT_DSN | SMTP_EXTOPT_UTF8},
      {"x LOGIN", 0},  // methods count only after "AUTH "
      {"x AUTH XOAUTH2 OAUTHBEARER CRAM-MD5",
       SMTP_EXTOPT_XOAUTH2 | SMTP_EXTOPT_BEARER | SMTP_EXTOPT_CRAM_MD5},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseExtensions(c.text), c.bits) << c.text;
}

}  // namespace
}  // namespace vigil::smtp
