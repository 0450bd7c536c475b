// Deflated zip entries, inflated by zlib.
#include <zlib.h>

#include "cadhost/zip_package.h"
#include "inflate.h"

namespace cadhost {

std::string InflateEntry(const std::string& packed, std::size_t size, const std::string& name) {
  std::string out(size, '\0');
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw ZipError("cannot start inflating " + name);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  // One byte of room beyond the recorded size shows data longer than recorded.
  unsigned char spare = 0;
  stream.next_out = size ? reinterpret_cast<Bytef*>(&out[0]) : &spare;
  stream.avail_out = static_cast<uInt>(size ? size : 1);
  int status = inflate(&stream, Z_FINISH);
  if (size && status == Z_BUF_ERROR && stream.avail_out == 0) {
    stream.next_out = &spare;
    stream.avail_out = 1;
    status = inflate(&stream, Z_FINISH);
  }
  const std::size_t made = stream.total_out;
  inflateEnd(&stream);
  if (status != Z_STREAM_END || made != size) throw ZipError(name + " in the zip package is damaged");
  return out;
}

}  // namespace cadhost
