#include <gtest/gtest.h>

#include "Veltrano/shell/NotificationDelegate.h"

using app::NotificationDelegate;

namespace {

pf::Dictionary popup(const char* link) { return {{"link", pf::Value(link)}, {"title", pf::Value("T")}}; }

pf::Dictionary nested(int depth, const pf::Dictionary& inner) {
    pf::Dictionary dict = {{"popup", pf::Value(inner)}};
    for (int level = 0; level < depth; ++level) dict = {{"k", pf::Value(dict)}};
    return dict;
}

}  // namespace

TEST(NotificationDelegateTest, PopupIsFoundWhereThePayloadPutsIt) {
    // The top-level popup wins when there is no payload.
    auto top = NotificationDelegate::popupDictionaryFromUserInfo({{"popup", pf::Value(popup("https://a.example"))}});
    ASSERT_TRUE(top);
    EXPECT_EQ(top->at("link"), pf::Value("https://a.example"));
    // The payload as JSON text.
    auto text = NotificationDelegate::popupDictionaryFromUserInfo(
        {{"payload", pf::Value(std::string(R"({"popup":{"link":"https://b.example"}})"))}});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->at("link"), pf::Value("https://b.example"));
    // A payload that is not JSON: the whole user info is searched.
    pf::Dictionary deep = nested(2, popup("https://c.example"));
    deep["payload"] = pf::Value("not json");
    auto found = NotificationDelegate::popupDictionaryFromUserInfo(deep);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->at("link"), pf::Value("https://c.example"));
    // No payload and no popup (the local weather notice): no deep search.
    EXPECT_FALSE(NotificationDelegate::popupDictionaryFromUserInfo(nested(1, popup("https://d.example"))));
}

TEST(NotificationDelegateTest, DeepSearchStopsAtSixteenLevels) {
    EXPECT_TRUE(NotificationDelegate::findPopupInDictionary(nested(16, popup("https://e.example"))));
    EXPECT_FALSE(NotificationDelegate::findPopupInDictionary(nested(17, popup("https://e.example"))));
}
