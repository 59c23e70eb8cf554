/*
 * Finds registered factories by name and runs one per load, with a fresh builder each time.
 */
#include "platform/ui/storyboard/Nib.h"

#include "platform/foundation/Log.h"
#include "platform/ui/storyboard/InterfaceRegistry.h"

namespace pf::ui {

void Nib::registerNib(const std::string& name, Factory factory) {
    InterfaceRegistry::shared().setNib(name, std::move(factory));
}

std::shared_ptr<Nib> Nib::nibWithNibName(const std::string& name) {
    const Factory* factory = InterfaceRegistry::shared().nib(name);
    if (!factory) {
        Log::write("nib: no interface file named \"" + name + "\"");
        return nullptr;
    }
    // The nib holds its own copy of the factory, so registering the name again affects only nibs
    // looked up afterwards.
    return std::make_shared<Nib>(name, *factory);
}

bool Nib::exists(const std::string& name) { return InterfaceRegistry::shared().nib(name) != nullptr; }

std::vector<std::shared_ptr<Responder>> Nib::instantiateWithOwner(Responder* owner, View* ownerView) const {
    NibBuilder builder(owner, ownerView);
    // With an empty factory the load answers an empty list.
    if (factory_) factory_(builder);
    return builder.finish();
}

}  // namespace pf::ui
