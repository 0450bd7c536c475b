// Inflating one deflated entry of a zip package (raw deflate data).
#pragma once

#include <cstddef>
#include <string>

namespace cadhost {

// The entry's data, exactly size bytes; ZipError naming the entry when the data is damaged or of another size.
std::string InflateEntry(const std::string& packed, std::size_t size, const std::string& name);

}  // namespace cadhost
