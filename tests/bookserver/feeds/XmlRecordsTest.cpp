// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Large XML documents read record by record: where each record starts, the namespaces around it, and
// the structural faults that end the reading.
#include "bookserver/feeds/XmlRecords.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace folioquest;

namespace {

// Feeds whole documents to CXmlRecordReader through a string stream and checks the records,
// namespaces and faults it reports. ReadRecords calls Next until it returns false and collects
// both results in this struct, each text prefixed with its line number; an empty fault means the
// document was read to a proper end. The namespace test drives the reader by hand, because
// Namespaces has to be asked after each record.
struct RecordsRead
{
    std::vector<std::string> records; // "LINE: text"
    std::string fault; // "LINE: what"
};

RecordsRead ReadRecords(const std::string& document, std::vector<std::string> names = { "item" })
{
    std::istringstream in(document);
    CXmlRecordReader reader(in, std::move(names));
    RecordsRead read;
    CXmlRecordReader::Record record;
    while (reader.Next(record))
        read.records.push_back(std::to_string(record.line) + ": " + record.text);
    if (!reader.Fault().empty())
        read.fault = std::to_string(reader.FaultLine()) + ": " + reader.Fault();
    return read;
}

} // namespace

TEST(XmlRecords, RecordsComeOutWholeWithTheirLines)
{
    const RecordsRead read
        = ReadRecords("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE rss [ <!ENTITY x \"y\"> ]>\n"
                      "<rss a='>'><channel>\n<!-- <item>not one</item> -->\n"
                      "<item id=\"a>b\"><title><![CDATA[</item>]]></title>\n<item>inner</item></item>\n"
                      "<other><item/></other></channel></rss>\n");
    EXPECT_EQ(read.fault, "");
    EXPECT_EQ(read.records,
        (std::vector<std::string> {
            "5: <item id=\"a>b\"><title><![CDATA[</item>]]></title>\n<item>inner</item></item>",
            "7: <item/>" }));
}

TEST(XmlRecords, NamespacesAroundEachRecord)
{
    // The list runs from the outermost declaration inwards and includes those on the record
    // itself. A prefix declared again is added after the older one, so "g" appears twice inside
    // the group, and the inner one is gone for the third entry.
    std::istringstream in(
        "<feed xmlns=\"http://www.w3.org/2005/Atom\" xmlns:g=\"urn:one\"><entry xmlns:h=\"urn:two\"/>"
        "<group xmlns:g=\"urn:three\"><entry/></group><entry/></feed>");
    CXmlRecordReader reader(in, { "entry" });
    CXmlRecordReader::Record record;
    using Namespaces = std::vector<CXmlRecordReader::Namespace>;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(reader.Namespaces(),
        (Namespaces { { "", "http://www.w3.org/2005/Atom" }, { "g", "urn:one" }, { "h", "urn:two" } }));
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(reader.Namespaces(),
        (Namespaces { { "", "http://www.w3.org/2005/Atom" }, { "g", "urn:one" }, { "g", "urn:three" } }));
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(
        reader.Namespaces(), (Namespaces { { "", "http://www.w3.org/2005/Atom" }, { "g", "urn:one" } }));
    EXPECT_FALSE(reader.Next(record));
    EXPECT_EQ(reader.Fault(), "");
    EXPECT_EQ(reader.RootName(), "feed");
}

TEST(XmlRecords, StructuralFaultsEndTheReading)
{
    const struct
    {
        std::string document;
        std::string fault;
    } cases[] = {
        { "", "1: the document holds no element" },
        { "  \n ", "2: the document holds no element" },
        { "isbn\tprice\n", "1: text before the first element; this is not an XML document" },
        { "<rss><item>a</item>\n", "2: the document ends inside <rss>" },
        { "<rss><item>a</rss>", "1: </rss> where </item> was expected" },
        { "<rss></rss><rss/>", "1: a second root element <rss>" },
        { "<rss></rss>\nmore", "2: text after the document's last end tag" },
        { "<rss>\n<item a=\"1></item></rss>", "2: the document ends inside a tag" },
        { "<rss a=1></rss>", "1: an attribute value without quotes in <rss>" },
        { "<rss><!DOCTYPE x></rss>", "1: a declaration inside the document" },
        { "<rss><item>a</item>\n</></rss>", "2: </> where </rss> was expected" },
        { "<rss><item>\n<x <y></item></rss>", "2: a \"<\" inside a tag" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadRecords(c.document).fault, c.fault) << c.document;
    // None of the elements is closed, yet the depth fault is the one expected: it must come before
    // the end of the document is reached.
    std::string deep = "<rss>";
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    EXPECT_EQ(ReadRecords(deep).fault, "1: elements nest more than 256 deep");
}

TEST(XmlRecords, ARecordLargerThanTheLimitIsRefusedNotCollected)
{
    std::string document = "<rss>\n<item>";
    document += std::string(CXmlRecordReader::kMaxRecordBytes + 1, 'x');
    document += "</item></rss>";
    const RecordsRead read = ReadRecords(document);
    EXPECT_TRUE(read.records.empty());
    EXPECT_EQ(read.fault, "2: <item> is longer than 16 MB");
}
