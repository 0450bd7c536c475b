/*
 * Builds the sample silencer attributes as exact little-endian byte strings and writes them into a
 * record through qbinsertatt. Int16Bytes and FloatBytes lay numbers out low byte first, whatever
 * the host's byte order. Text makes a text attribute whose count is its byte length.
 * SilencerAttributes puts all of these together in a fixed order, with the variant choosing the
 * texts and the flow layout, and InsertAttributes hands the list to qbinsertatt one entry at a
 * time.
 */
#include "silencer_sample.h"

#include <cstring>

namespace qbase_test {

std::string Int16Bytes(std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  // The cast to unsigned keeps the two's-complement bits, so -2 becomes 0xFFFE and is written as
  // the bytes FE, FF.
  return std::string{static_cast<char>(bits & 0xff), static_cast<char>(bits >> 8)};
}

std::string FloatBytes(float value) {
  std::uint32_t bits;
  // memcpy takes the float's bit pattern without conversion; the bytes are then shifted out low
  // first, so 10.5f (0x41280000) becomes 00 00 28 41 on any host.
  std::memcpy(&bits, &value, sizeof bits);
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xff);
  return out;
}

namespace {

SampleAttribute Text(std::int16_t number, const std::string& text) {
  // The count is the byte length of the text, so a non-ASCII text counts its bytes, not its
  // letters.
  return {number, static_cast<std::int16_t>(text.size()), text};
}

std::string SoundLevels(int base) {
  std::string out;
  // Eight bands rising by 3: base 30 gives 30, 33, ..., 51, which is the "Lw 63=30 ... 8000=51"
  // the dump test expects for the first point.
  for (int band = 0; band < 8; ++band) out += static_cast<char>(base + 3 * band);
  return out;
}

}  // namespace

std::vector<SampleAttribute> SilencerAttributes(int variant) {
  const std::string id = std::to_string(variant);
  std::vector<SampleAttribute> a;
  a.push_back({1150, 1, Int16Bytes(0)});
  a.push_back(Text(1503, "Brondel"));
  a.push_back(Text(1562, "BSA-" + id + "-125-600"));
  const char* languages[] = {"FIN", "SWE", "GBR", "DEU", "NOR", "FRA", "ESP", "ITA", "POL", "DNK", "CZE",
                             "PRT", "HUN", "NLD", "ISL", "EST", "LTU", "LVA", "RUS", "_FL", "SVK", "BGR",
                             "ROU", "BIH", "HRV", "SVN", "_AR", "JPN", "CHN", "TUR", "US"};
  std::int16_t number = 9550;
  for (const char* language : languages) {
    a.push_back(Text(number, std::string("Circular silencer ") + language + " model " + id + ", length 600 mm"));
    // The first 25 languages take 9550 to 9574 and the remaining 6 take 9590 to 9595; GBR, the
    // third, lands on 9552, the number the dump test looks for.
    number = number == 9574 ? 9590 : static_cast<std::int16_t>(number + 1);
  }
  a.push_back(Text(8529, "https://configurator.example/products/" + id));
  for (std::int16_t link = 8500; link <= 8535; ++link) {
    // 8529 was already pushed first and 8519 is left out, so the loop adds 34 of the 36 numbers
    // from 8500 to 8535 and no number appears twice.
    if (link == 8519 || link == 8529) continue;
    a.push_back(Text(link, "https://configurator.example/" + std::to_string(link) + "/products/" + id));
  }
  a.push_back(Text(1512, "EU"));
  a.push_back(Text(1525, "BSA125QM" + id));
  a.push_back(Text(1507, "length=600;insulation=50;d=125"));

  // Odd variants have a single pressure-drop point (function 10), even ones a set of curves (function 20).
  const bool singlePoint = variant % 2 != 0;
  // Three int16 values and four floats: 3*2 + 4*4 = 22 bytes, the size the record test reads back
  // from attribute 1650.
  std::string dimensions = Int16Bytes(singlePoint ? 10 : 20) + Int16Bytes(125) + Int16Bytes(0) + FloatBytes(10.5f) +
                           FloatBytes(300.0f) + FloatBytes(1.0f) + FloatBytes(150.25f);
  a.push_back({1650, 1, dimensions});

  if (singlePoint) {
    a.push_back({1651, 1, FloatBytes(120.0f) + FloatBytes(35.5f)});
  } else {
    std::string curves;
    // Each curve is three floats (A, Qv, Dp) of 12 bytes, so the count is 3; the second curve, i =
    // 1, is 0.02, 100 and 11.
    for (int i = 0; i < 3; ++i) {
      curves += FloatBytes(0.01f * (i + 1)) + FloatBytes(50.0f * (i + 1)) + FloatBytes(5.5f * (i + 1));
    }
    a.push_back({1652, 3, curves});
  }

  std::string points;
  // Each point is Qv and Dp as floats plus eight one-byte levels, 16 bytes, with a count of 4.
  for (int i = 0; i < 4; ++i) points += FloatBytes(40.0f * (i + 1)) + FloatBytes(2.0f * (i + 1)) + SoundLevels(30 + i);
  a.push_back({1653, 4, points});

  std::string damping;
  for (int i = 0; i < 2; ++i) damping += SoundLevels(5 + i);
  a.push_back({1654, 2, damping});

  // The count is the number of int16 values, 2, not the 4 bytes.
  a.push_back({1110, 2, Int16Bytes(1) + Int16Bytes(static_cast<std::int16_t>(-2))});
  return a;
}

void InsertAttributes(QBHANDLE database, QBRECORD* record, const std::vector<SampleAttribute>& attributes) {
  for (const SampleAttribute& attribute : attributes) {
    // The sample's count goes to qbinsertatt as given; only for texts does it equal the byte
    // length.
    qbinsertatt(database, record, attribute.number, attribute.bytes.data(), attribute.count);
  }
}

}  // namespace qbase_test
