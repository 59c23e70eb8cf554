/*
 * Round-trips object graphs through KeyedArchiver and KeyedUnarchiver and checks how both fail.
 * Layer and Group write themselves field by field in encodeWithCoder, and their constructors
 * taking a KeyedUnarchiver read the same keys back, so a key changed in one half must change in
 * the other. Impostor archives under Layer's class name with mismatched types. menu() builds the
 * nested sample that several tests archive, and kMenuClasses names the classes a decode may
 * create.
 */
#include "platform/foundation/KeyedArchiver.h"

#include <gtest/gtest.h>

#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::KeyedArchiver;
using pf::KeyedUnarchiver;
using pf::Value;

// A leaf record with one field of every scalar kind.
struct Layer : pf::Object, pf::Coding {
    // The name this class goes by in an archive, handed out by className(). Impostor returns the
    // same text so that its record is read as a Layer.
    static constexpr const char* kClassName = "Layer";
    std::string name;
    bool preview = false;
    std::int32_t serviceType = 0;
    std::int64_t bytes = 0;
    float opacity = 0;
    double scale = 0;
    Value date, data;

    Layer() = default;
    // Rebuilds the record from the keys encodeWithCoder wrote. A key that holds the wrong type
    // yields the type's default, and a name that is no string becomes empty through value_or.
    explicit Layer(KeyedUnarchiver& coder)
        : name(coder.decodeObjectForKey("name").stringValue().value_or("")),
          preview(coder.decodeBoolForKey("preview")),
          serviceType(coder.decodeInt32ForKey("serviceType")),
          bytes(coder.decodeInt64ForKey("bytes")),
          opacity(coder.decodeFloatForKey("opacity")),
          scale(coder.decodeDoubleForKey("scale")),
          date(coder.decodeObjectForKey("date")),
          data(coder.decodeObjectForKey("data")) {}

    std::string className() const override { return kClassName; }
    // Each scalar goes through the encoder of its own width, which has to pair with the decode
    // call of the same width in the constructor.
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeObject(name, "name");
        coder.encodeBool(preview, "preview");
        coder.encodeInt32(serviceType, "serviceType");
        coder.encodeInt64(bytes, "bytes");
        coder.encodeFloat(opacity, "opacity");
        coder.encodeDouble(scale, "scale");
        coder.encodeObject(date, "date");
        coder.encodeObject(data, "data");
    }
};

// A record holding a list of further records, groups or layers.
struct Group : pf::Object, pf::Coding {
    static constexpr const char* kClassName = "Group";
    std::string name;
    Value items;

    Group() = default;
    // Decoding items brings back the nested records as well, so the classes of everything inside
    // the list must also be allowed.
    explicit Group(KeyedUnarchiver& coder)
        : name(coder.decodeObjectForKey("name").stringValue().value_or("")), items(coder.decodeObjectForKey("items")) {}

    std::string className() const override { return kClassName; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeObject(name, "name");
        coder.encodeObject(items, "items");
    }
};

// Writes texts under the keys Layer reads as numbers.
struct Impostor : pf::Object, pf::Coding {
    // Claims Layer's name, so the unarchiver builds a Layer from the fields encoded below.
    std::string className() const override { return "Layer"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        // A text under each key that Layer decodes as a bool, an integer or a floating-point
        // number.
        for (const char* key : {"preview", "serviceType", "bytes", "opacity", "scale"}) coder.encodeObject("text", key);
        // The reverse mismatch: a number where Layer expects a string.
        coder.encodeInt32(5, "name");
    }
};

// The sample needs both classes here: the groups form the upper levels and the layers sit inside
// them.
const KeyedUnarchiver::AllowedClasses kMenuClasses = {KeyedUnarchiver::allowedClass<Group>(),
                                                      KeyedUnarchiver::allowedClass<Layer>()};

// Builds outer > (inner > layer, blank layer), so one archive covers nesting, a filled record and
// a record left at its defaults.
std::shared_ptr<Group> menu() {
    auto layer = std::make_shared<Layer>();
    layer->name = "radar";
    layer->preview = true;
    layer->serviceType = -3;
    // 2^40 is 1099511627776, too large for 32 bits, so a value cut to an int on the way would
    // show.
    layer->bytes = 1LL << 40;
    // More digits than a float can hold; the literal is already rounded to single precision when
    // stored here.
    layer->opacity = 12.345678901f;
    layer->scale = 0.1;
    layer->date = pf::Date::fromTimeIntervalSince1970(1462104000);
    layer->data = pf::Data{1, 2, 3};
    auto inner = std::make_shared<Group>();
    inner->name = "inner";
    inner->items = pf::Array{layer};
    auto outer = std::make_shared<Group>();
    outer->name = "outer";
    // The second layer is left untouched: its date and data are null, which the round trip checks
    // separately.
    outer->items = pf::Array{inner, std::make_shared<Layer>()};
    return outer;
}

TEST(KeyedArchiverTest, NestedObjectsAndArraysRoundTrip) {
    // The root is a plain dictionary and the objects sit deeper, so containers and dates have to
    // survive alongside the coded records.
    const Value root(pf::Dictionary{{"insertdtg", pf::Date::fromTimeIntervalSince1970(1000)}, {"content", pf::Array{menu()}}});
    pf::Error error;
    auto data = KeyedArchiver::archivedDataWithRootObject(root, &error);
    ASSERT_TRUE(data) << error.description();
    // kMenuClasses names only Group and Layer, yet the dictionary, arrays, dates and data come
    // back without being listed.
    auto back = KeyedUnarchiver::unarchivedObjectOfClasses(kMenuClasses, *data, &error);
    ASSERT_TRUE(back) << error.description();

    EXPECT_EQ((*back)["insertdtg"].dateValue(), pf::Date::fromTimeIntervalSince1970(1000));
    auto outer = (*back)["content"][0].objectAs<Group>();
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->name, "outer");
    ASSERT_EQ(outer->items.array()->size(), 2u);
    auto inner = outer->items[0].objectAs<Group>();
    ASSERT_TRUE(inner);
    auto layer = inner->items[0].objectAs<Layer>();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->name, "radar");
    EXPECT_TRUE(layer->preview);
    EXPECT_EQ(layer->serviceType, -3);
    EXPECT_EQ(layer->bytes, 1LL << 40);
    EXPECT_EQ(layer->opacity, 12.345678901f);  // single precision, as archived
    // Exact comparison on purpose: 0.1 has no exact binary form, so only the identical double
    // passes.
    EXPECT_EQ(layer->scale, 0.1);
    EXPECT_EQ(layer->date, Value(pf::Date::fromTimeIntervalSince1970(1462104000)));
    EXPECT_EQ(layer->data, Value(pf::Data{1, 2, 3}));
    auto empty = outer->items[1].objectAs<Layer>();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->date.isNull());  // a null object is not written and reads back as null
}

TEST(KeyedArchiverTest, ClassesNotAllowedGiveAnErrorAndNoObject) {
    auto data = KeyedArchiver::archivedDataWithRootObject(pf::Array{menu()});
    ASSERT_TRUE(data);
    pf::Error error;
    // Both groups would pass this list, but the layers inside them do not. One refused class deep
    // in the graph fails the whole decode instead of leaving a gap.
    const KeyedUnarchiver::AllowedClasses groupsOnly = {KeyedUnarchiver::allowedClass<Group>()};
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClasses(groupsOnly, *data, &error));
    EXPECT_EQ(error.domain(), KeyedArchiver::kErrorDomain);
    EXPECT_EQ(error.code(), KeyedArchiver::kClassNotAllowedError);
    // With nothing allowed even the outermost group is refused. The error pointer may be left out.
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClasses({}, *data));
}

TEST(KeyedArchiverTest, WrongTypesUnderAKeyReadAsDefaults) {
    auto data = KeyedArchiver::archivedDataWithRootObject(std::make_shared<Impostor>());
    ASSERT_TRUE(data);
    auto back = KeyedUnarchiver::unarchivedObjectOfClasses(kMenuClasses, *data);
    ASSERT_TRUE(back);
    // The cast succeeds because the archived class name, not the C++ type that did the encoding,
    // decides what is built.
    auto layer = back->objectAs<Layer>();
    ASSERT_TRUE(layer);
    // The number 5 is not turned into the text "5"; it reads as no string at all.
    EXPECT_EQ(layer->name, "");
    EXPECT_FALSE(layer->preview);
    EXPECT_EQ(layer->serviceType, 0);
    EXPECT_EQ(layer->bytes, 0);
    EXPECT_EQ(layer->opacity, 0.0f);
    EXPECT_EQ(layer->scale, 0.0);
}

TEST(KeyedArchiverTest, ObjectsWithoutCodingAreRefused) {
    // An Object that does not implement Coding. It is wrapped in an array below, so the refusal
    // has to come from an element and not from the root.
    struct Plain : pf::Object {};
    pf::Error error;
    EXPECT_FALSE(KeyedArchiver::archivedDataWithRootObject(pf::Array{std::make_shared<Plain>()}, &error));
    EXPECT_EQ(error.code(), KeyedArchiver::kArchiveInvalidError);
}

TEST(KeyedArchiverTest, DataThatIsNoArchiveIsAnError) {
    // A well-formed property list that lacks an archive's structure, so parsing alone is not
    // enough to accept it.
    const pf::Data plainList = *pf::PropertyList::write(Value(pf::Dictionary{{"a", 1}}), pf::PropertyList::Format::Binary);
    const pf::Data arrayRoot = *pf::PropertyList::write(Value(pf::Array{1}), pf::PropertyList::Format::Binary);
    // Four ways to be no archive: no bytes, bytes that are no property list, a dictionary without
    // archive contents, and a root that is no dictionary. They share one error code.
    for (const pf::Data& data : {pf::Data{}, pf::Data{'x', 'y'}, plainList, arrayRoot}) {
        pf::Error error;
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClasses(kMenuClasses, data, &error));
        EXPECT_EQ(error.code(), KeyedArchiver::kArchiveCorruptError);
    }
}

TEST(KeyedArchiverTest, ArchivesGoToFilesAndBack) {
    testsupport::TestEnvironment env;
    const auto file = env.sandbox() / "menu.plist";
    ASSERT_TRUE(KeyedArchiver::archiveRootObject(pf::Array{menu()}, file));
    auto back = KeyedUnarchiver::unarchiveObjectWithFile(kMenuClasses, file);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[0].objectAs<Group>()->name, "outer");
    pf::Error error;
    // A file that does not exist gives no object and sets the error; which code it carries is left
    // open here.
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithFile(kMenuClasses, env.sandbox() / "none.plist", &error));
    EXPECT_TRUE(error);
}

}  // namespace
