#pragma once

// The warn-type texts of the feed server's types (1 to `types`, each at levels 1 to `levels`),
// archived where the warning service looks for them and read by an info proxy the service then
// uses. The proxy has no delegate: a warning of a type or level without texts asks it for a
// download, which the screens' shared store would otherwise start towards its closed host for
// every such input, each keeping the transfer thread busy (and its memory held) past the input.
#include <filesystem>
#include <memory>
#include <string>

#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/warnings/OVWarnInfoDescriptor.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/Value.h"

namespace warntypetexts {

inline void install(int types, int levels) {
    pf::Array list;
    for (int type = 1; type <= types; ++type) {
        for (int level = 1; level <= levels; ++level) {
            auto text = std::make_shared<vbase::OVWarnInfoDescriptor>();
            text->setWarnId(type);
            text->setSeverity(level);
            text->setTitle("Type " + std::to_string(type));
            text->setExtendedTitle("Type " + std::to_string(type) + ", level " + std::to_string(level));
            text->setLongDescription("Mind the weather.");
            list.emplace_back(std::static_pointer_cast<pf::Object>(text));
        }
    }
    const std::filesystem::path archive = vbase::OVAlertInfoProxy::archivePath("en", "en_US");
    std::filesystem::create_directories(archive.parent_path());
    pf::KeyedArchiver::archiveRootObject(pf::Value(list), archive);
    vbase::OVAlertService::sharedManager().setInfoProxy(std::make_shared<vbase::OVAlertInfoProxy>("en", "en_US"));
}

}  // namespace warntypetexts
