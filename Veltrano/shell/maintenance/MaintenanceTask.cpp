/*
 * Runs the store's clean-up synchronously inside a background task, so that the system grants time
 * for it. The task identifier is the shared state: run and the expiry handler both finish through
 * end, which resets it.
 */
#include "Veltrano/shell/maintenance/MaintenanceTask.h"

#include "Veltrano/shell/store/DataStore.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/view/Device.h"

namespace app {

using pf::ui::Application;

MaintenanceTask::MaintenanceTask()
    : bgTask_(std::make_shared<Application::BackgroundTaskIdentifier>(Application::BackgroundTaskInvalid)) {}

MaintenanceTask::~MaintenanceTask() = default;

void MaintenanceTask::end(Application& application, Application::BackgroundTaskIdentifier& task) {
    // Resetting the identifier below makes a second call harmless, whichever side comes first.
    if (task == Application::BackgroundTaskInvalid) return;
    application.endBackgroundTask(task);
    task = Application::BackgroundTaskInvalid;
}

void MaintenanceTask::run(Application& application, DataStore& store) {
    if (!pf::ui::Device::currentDevice().isMultitaskingSupported()) return;
    pf::UserDefaults::standardUserDefaults().synchronize();
    // A task still open blocks a second round, though the defaults above are already synchronised.
    if (*bgTask_ != Application::BackgroundTaskInvalid) return;

    std::weak_ptr<Application::BackgroundTaskIdentifier> weakTask = bgTask_;
    // Captured as a raw pointer, so the application must outlive the expiry handler.
    Application* app = &application;
    *bgTask_ = application.beginBackgroundTask(kTaskName, [weakTask, app] {
        pf::DispatchQueue::main().async([weakTask, app] {
            if (auto task = weakTask.lock()) end(*app, *task);
        });
    });
    store.writeSettings();
    store.cleanupDatabase();
    DataStore::cleanupFileSystem();
    end(application, *bgTask_);
}

}  // namespace app
