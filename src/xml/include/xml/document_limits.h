// What a document read from outside may be before it is handed to the parser, and the linear check of it.
//
// The parser (TinyXML) descends one call per element level, and so do printing, copying and freeing a tree;
// a document nested some ten thousand levels deep overflows the stack of the program reading it, which is
// the designer's CAD session. The check walks the text once, builds nothing, and says why a document is
// refused; every reader of outside documents runs it first (Document::Parse and LoadFile here, and the
// stand-ins' own readers).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xml {

// A configurator export, a drawing or a Vexor model is a handful of levels deep (a drawing's section adds
// a few); 256 is far beyond any of them and far below what a thread's stack holds for the parser. The
// parser also walks from every new element up to the document (it links the element to its parent before
// reading it), so the limit keeps reading linear too: at most 256 steps per element.
inline constexpr std::size_t kMaxDocumentDepth = 256;
// An export of one product is a few kilobytes, a drawing of a day's work a few megabytes; the parsed tree
// takes several times the text in memory, so 32 MiB keeps a refused file from costing the host gigabytes.
inline constexpr std::size_t kMaxDocumentBytes = 32u * 1024u * 1024u;

// "" when the text may be parsed; otherwise why not, for a message ("the document is nested deeper than 256
// elements (row 12, column 7)", "the document is larger than 32 MiB (40000000 bytes)").
//
// Levels are counted the way the parser reads the text, so that no document is read deeper than counted:
// comments up to "-->", CDATA sections up to "]]>", declarations with their quoted values, other "<!" and
// "<?" markup up to its '>', start tags up to their '>' with quoted attribute values skipped (a '>' or "/>"
// inside a value ends nothing). An end tag closes a level whatever its name: a mismatched one stops the
// parser. The parser reads past some malformed text the way no XML reader does (a UTF-8 lead byte takes the
// next bytes with it, whatever they are; "&#x...;" is taken up to the next ';'); a document that holds such
// text is refused too, since the count could not be trusted. `utf8`: the parser is told the text is UTF-8;
// otherwise the encoding is found as the parser finds it (byte order mark, declaration).
std::string DocumentShapeProblem(std::string_view text, bool utf8 = false,
                                 std::size_t maxDepth = kMaxDocumentDepth);

// The size part alone, for a file before it is read.
std::string DocumentSizeProblem(unsigned long long bytes);

}  // namespace xml
