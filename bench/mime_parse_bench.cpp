// Parses and decodes a 1 MB message with attachments, with libmimepack.so and,
// as the reference, with GMime, in one run. Each benchmark reports its bytes per
// second; compare the two rows.
#include <benchmark/benchmark.h>
#include <gmime/gmime.h>

#include <random>
#include <string>
#include <vector>

#include "mail/mime/mimepack.h"

namespace {

// A message of about 1 MB: a plain and HTML body, three binary attachments and a
// quoted-printable text attachment.
const std::string& Message() {
  // Built once, on the first call, so both benchmarks parse the same bytes and neither times the
  // composing. It also initialises the library, so BM_Mimepack must call it before its first
  // import.
  static const std::string text = [] {
    MimeInitializeA(nullptr, nullptr);
    std::string plain;
    for (int i = 0; i < 400; ++i) plain += "Line " + std::to_string(i) + " of the report, caf\xC3\xA9 and more text.\n";
    const int32_t h = MimeComposeMessageA("Operator <op@example.com>", "a@example.com, b@example.com", nullptr,
                                          "Monthly report caf\xC3\xA9", plain.c_str(), ("<p>" + plain + "</p>").c_str(),
                                          MIME_CHARSET_UTF8, MIME_ENCODING_QUOTED);
    // The fixed seed gives the same attachment bytes in every run, which keeps runs comparable.
    std::mt19937 rng(7);
    for (int a = 0; a < 3; ++a) {
      // Base64 turns each 240,000 bytes into 320,000 characters, so the three attachments make
      // 960,000 before line breaks: nearly all of the 1 MB.
      std::string data(240000, '\0');
      for (char& c : data) c = static_cast<char>(rng());
      const std::string name = "attachment" + std::to_string(a) + ".bin";
      MimeAttachDataA(h, data.data(), static_cast<int32_t>(data.size()), name.c_str(), "application/octet-stream", 0);
    }
    std::string csv;
    // The accented letters and the "=" must be escaped in quoted-printable ("=total" becomes
    // "=3Dtotal"), so the decoder has real work on every row.
    for (int i = 0; i < 2000; ++i) csv += "r\xC3\xA9sum\xC3\xA9;" + std::to_string(i * 37) + ";=total\r\n";
    MimeAttachDataA(h, csv.data(), static_cast<int32_t>(csv.size()), "table.csv", "text/csv", MIME_ATTACH_QUOTED);
    // The size is asked for first, because the export writes into a buffer allocated here.
    uint32_t size = 0;
    MimeGetMessageSize(h, 0, &size);
    std::string out(size, '\0');
    MimeExportMessageExA(h, MIME_EXPORT_MEMORY, 0, out.data(), &size);
    MimeDeleteMessage(h);
    return out;
  }();
  return text;
}

void BM_Mimepack(benchmark::State& state) {
  const std::string& text = Message();
  // One buffer, allocated outside the timed loop, serves every part in turn.
  std::vector<char> buffer(text.size() + 16);
  size_t decoded = 0;
  for (auto _ : state) {
    const int32_t h = MimeCreateMessageExA(MIME_IMPORT_MEMORY, 0, text.data(), static_cast<uint32_t>(text.size()));
    const int32_t parts = MimeGetMessagePartCount(h);
    benchmark::DoNotOptimize(MimeGetMessageHeaderA(h, "Subject"));
    for (int32_t p = 1; p < parts; ++p) {
      MimeSetMessagePart(h, p);
      // Starts empty, so a part for which no encoding is written counts as not base64 below.
      char encoding[32] = "";
      MimeGetMessageHeaderExA(h, p, "Content-Transfer-Encoding", encoding, sizeof encoding, 0);
      const int32_t length = MimeGetContentLength(h);  // decodes text parts
      if (length <= 0) continue;
      const int32_t n = MimeGetMessageTextA(h, 0, buffer.data(), static_cast<int32_t>(buffer.size()));
      if (std::string(encoding) == "base64" && n > 0) {
        // A binary attachment: undo the transfer encoding.
        decoded += MimeDecodeTextA(MIME_ENCODING_BASE64, buffer.data(), n, buffer.data(), n + 1);
      } else {
        decoded += n;
      }
    }
    // Freeing the message is timed here, as it is in BM_GMime.
    MimeDeleteMessage(h);
  }
  benchmark::DoNotOptimize(decoded);
  // The rate counts the encoded message, not the decoded bytes, so both rows divide the same size
  // by their time.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Mimepack)->Unit(benchmark::kMillisecond);

void BM_GMime(benchmark::State& state) {
  const std::string& text = Message();
  // The framework may call this function several times while it settles the iteration count; the
  // static makes the initialisation run once.
  static const bool ready = [] {
    g_mime_init();
    return true;
  }();
  benchmark::DoNotOptimize(ready);
  size_t decoded = 0;
  for (auto _ : state) {
    GMimeStream* stream =
        g_mime_stream_mem_new_with_buffer(text.data(), text.size());
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    // The parser holds its own reference to the stream, so this one can go at once.
    g_object_unref(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    benchmark::DoNotOptimize(g_mime_message_get_subject(message));
    GMimePartIter* iter = g_mime_part_iter_new(GMIME_OBJECT(message));
    do {
      GMimeObject* current = g_mime_part_iter_get_current(iter);
      // In a do-while, continue jumps to the condition, so the iterator still advances past
      // multipart containers and empty parts.
      if (!GMIME_IS_PART(current)) continue;
      // Borrowed from the part, so it is not released here, unlike the stream created below.
      GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(current));
      if (!content) continue;
      GMimeStream* out = g_mime_stream_mem_new();
      g_mime_data_wrapper_write_to_stream(content, out);  // decodes the transfer encoding
      decoded += static_cast<size_t>(g_mime_stream_length(out));
      g_object_unref(out);
    } while (g_mime_part_iter_next(iter));
    // The iterator goes before the message it walks.
    g_mime_part_iter_free(iter);
    g_object_unref(message);
  }
  benchmark::DoNotOptimize(decoded);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_GMime)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
