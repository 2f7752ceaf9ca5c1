// The desktop's deflate, through zlib; the page deflates with the browser's own streams.
#include <zlib.h>

#include "app/link.h"

namespace app::link {

std::vector<uint8_t> Deflate(std::span<const uint8_t> bytes) {
  z_stream stream{};
  // Negative window bits select raw deflate without zlib's header and checksum; Inflate has to use
  // the same form.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // deflateBound gives the largest size the output can take with these settings, so the single
  // Z_FINISH call has room to complete. It needs the initialised stream.
  std::vector<uint8_t> out(deflateBound(&stream, uLong(bytes.size())));
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = uInt(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::optional<std::vector<uint8_t>> Inflate(std::span<const uint8_t> bytes, size_t limit) {
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) return std::nullopt;
  std::vector<uint8_t> out;
  std::vector<uint8_t> chunk(1 << 16);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = uInt(bytes.size());
  int status = Z_OK;
  // The limit is tested between chunks, so out can pass it by at most one chunk of 65536 bytes
  // before the loop stops.
  while (status == Z_OK && out.size() <= limit) {
    stream.next_out = chunk.data();
    stream.avail_out = uInt(chunk.size());
    status = inflate(&stream, Z_NO_FLUSH);
    out.insert(out.end(), chunk.begin(), chunk.end() - stream.avail_out);
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // the stream stops short
  }
  // Bytes left over after the stream's end also make the input invalid.
  const bool whole = status == Z_STREAM_END && stream.avail_in == 0 && out.size() <= limit;
  inflateEnd(&stream);
  if (!whole) return std::nullopt;
  return out;
}

}  // namespace app::link
