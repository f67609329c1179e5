// Parses a generated 15 MB project-like XML document with CXmlDocument and,
// when it was found at configure time, with pugixml, and prints the times
// and their ratio. Usage: bench_support_xml [megabytes]

#include "BenchTiming.h"

#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"
#include "support/xml/XmlDocument.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#ifdef LUMIVARET_BENCH_WITH_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

// UTF-8 text shaped like a large project file: nested sections, attributes,
// Chinese and ASCII text, references, comments and CDATA.
std::string makeDocument(std::size_t targetBytes)
{
    // Lines end in CR LF, and whole sections are added until the size reaches the target, so the
    // text can overshoot it by up to one section.
    std::string text = "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\r\n<Project>\r\n";
    for (int section = 0; text.size() < targetBytes; ++section) {
        const std::string number = std::to_string(section);
        // Each section holds 15 elements (Section, eight Key, Empty, Code, Nested and its three
        // levels); the comment, CDATA and entity references add other kinds of content.
        text += "<Section id=\"" + number + "\" name=\"模块" + number + "\" kind='source'>\r\n";
        text += "  <!-- section " + number + " -->\r\n";
        for (int key = 0; key < 8; ++key) {
            text += "  <Key index=\"" + std::to_string(key) + "\">值 value &amp; &lt;text&gt; " + number + "</Key>\r\n";
        }
        text += "  <Empty flag=\"1\"/>\r\n";
        text += "  <Code><![CDATA[if (a < b && c > d) { return \"中文\"; }]]></Code>\r\n";
        text += "  <Nested><Level1><Level2><Level3>deep 深</Level3></Level2></Level1></Nested>\r\n";
        text += "</Section>\r\n";
    }
    text += "</Project>\r\n";
    return text;
}

#ifdef LUMIVARET_BENCH_WITH_PUGIXML
// Counts element nodes in the whole subtree, skipping comments, CDATA and text; called on the
// document it also counts Project, so n sections give 15n + 1.
std::size_t countElements(const pugi::xml_node& node)
{
    std::size_t count = 0;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element)
            count += 1 + countElements(child);
    }
    return count;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 15.0;
    const int runs = 5;
    const bench::ScratchFolder scratch;
    const std::filesystem::path path = scratch.path() / "large.lmvproj";

    // Written in binary mode so the CR LF line ends reach the file unchanged.
    const std::string document = makeDocument(static_cast<std::size_t>(megabytes * 1024 * 1024));
    {
        std::ofstream out(path, std::ios::binary);
        out.write(document.data(), static_cast<std::streamsize>(document.size()));
    }
    const double bytes = static_cast<double>(document.size());
    // Converted to UTF-16 outside the timed runs, so SetDocText's figure is parsing alone; each
    // Chinese character takes three UTF-8 bytes but one UTF-16 unit, so the unit count printed is
    // below the byte count.
    const std::u16string text = support::FromUtf8(document);
    const std::u16string filePath = FromFileSystemPath(path);
    std::printf("XML parsing: %.1f MB of UTF-8 (%zu UTF-16 units), best of %d runs\n", bytes / 1e6, text.size(), runs);

    std::size_t ourElements = 0;
    bool ourResult = false;
    const double ourLoad = bench::BestOf(runs, [&] {
        CXmlDocument doc;
        ourResult = doc.LoadFile(filePath);
        // One less than GetRecordsUsed() is the count compared with pugixml's below.
        ourElements = static_cast<std::size_t>(doc.GetRecordsUsed() - 1);
    });
    const double ourParse = bench::BestOf(runs, [&] {
        CXmlDocument doc;
        doc.SetDocText(text);
    });
    // Both rates use the UTF-8 byte count, the UTF-16 parse included, so every line of the table
    // is measured against one size.
    bench::PrintRate("CXmlDocument::LoadFile (read, decode, parse)", bytes, ourLoad);
    bench::PrintRate("CXmlDocument::SetDocText (parse UTF-16)", bytes, ourParse);
    std::printf("  CXmlDocument: %zu elements, well formed: %s\n", ourElements, ourResult ? "yes" : "no");

#ifdef LUMIVARET_BENCH_WITH_PUGIXML
    std::size_t theirElements = 0;
    bool theirResult = false;
    // Each timed run reads the file, parses it and walks the tree for the element count.
    const double theirLoad = bench::BestOf(runs, [&] {
        pugi::xml_document doc;
        theirResult = static_cast<bool>(doc.load_file(path.c_str()));
        theirElements = countElements(doc);
    });
    const double theirParse = bench::BestOf(runs, [&] {
        pugi::xml_document doc;
        // load_buffer parses the UTF-8 bytes already in memory, the counterpart of SetDocText's
        // in-memory parse.
        doc.load_buffer(document.data(), document.size());
    });
    bench::PrintRate("pugixml load_file (read, parse DOM)", bytes, theirLoad);
    bench::PrintRate("pugixml load_buffer (parse DOM)", bytes, theirParse);
    std::printf("  pugixml: %zu elements, well formed: %s\n", theirElements, theirResult ? "yes" : "no");
    std::printf("Ratio CXmlDocument / pugixml (time; above 1 is slower):\n");
    std::printf("  file load  %.2f\n", ourLoad / theirLoad);
    std::printf("  parse only %.2f\n", ourParse / theirParse);
    // Exit status 1 when the two element counts disagree.
    if (ourElements != theirElements) {
        std::printf("ELEMENT COUNTS DIFFER\n");
        return 1;
    }
#else
    std::printf("pugixml was not found when the project was configured: no comparison.\n");
#endif
    // The exit status follows only ourResult, as set by the last LoadFile run.
    return ourResult ? 0 : 1;
}
