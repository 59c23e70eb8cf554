#pragma once

#include <memory>

#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "tests/support/TestEnvironment.h"

namespace weatherstoretest {

// A weather store file in a fresh sandbox with a main-queue root context on it; the test's
// thread is the main thread.
class WeatherStore {
public:
    WeatherStore() {
        pf::RunLoop::main();
        coordinator_ = std::make_shared<pf::PersistentStoreCoordinator>(vbase::WeatherStoreModel::create());
        pf::Error error = coordinator_->addSQLiteStore(env_.sandbox() / "CDmeteo4.sqlite");
        if (error) throw std::runtime_error("store did not open: " + error.description());
        context_ = freshContext();
    }

    // Another context on the same file: it reads what was saved, never the objects of `context`.
    std::shared_ptr<pf::ManagedObjectContext> freshContext() const {
        auto context = pf::ManagedObjectContext::create(pf::ManagedObjectContext::ConcurrencyType::MainQueue);
        context->setPersistentStoreCoordinator(coordinator_);
        return context;
    }

    pf::ManagedObjectContext& context() { return *context_; }
    testsupport::TestEnvironment& env() { return env_; }

    template <class T>
    std::shared_ptr<T> insert(const char* entity) {
        return context_->insertNewObject<T>(entity);
    }

private:
    testsupport::TestEnvironment env_;
    std::shared_ptr<pf::PersistentStoreCoordinator> coordinator_;
    std::shared_ptr<pf::ManagedObjectContext> context_;
};

}  // namespace weatherstoretest
