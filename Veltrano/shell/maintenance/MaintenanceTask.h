#pragma once

#include <memory>

#include "platform/ui/app/Application.h"

namespace app {

class DataStore;

// The work done each time the application leaves for the background, inside a background task
// named "Maintenance": the settings file, the database and the cached files. The steps run at once
// on the main thread and end their own task; an expiry only ends the task.
class MaintenanceTask {
public:
    static constexpr const char* kTaskName = "Maintenance";

    MaintenanceTask();
    ~MaintenanceTask();
    MaintenanceTask(const MaintenanceTask&) = delete;
    MaintenanceTask& operator=(const MaintenanceTask&) = delete;

    // Nothing on a device without multitasking.
    void run(pf::ui::Application& application, DataStore& store);
    pf::ui::Application::BackgroundTaskIdentifier bgTask() const { return *bgTask_; }

private:
    static void end(pf::ui::Application& application, pf::ui::Application::BackgroundTaskIdentifier& task);

    // Shared with the expiry handler, which may outlive this object.
    std::shared_ptr<pf::ui::Application::BackgroundTaskIdentifier> bgTask_;
};

}  // namespace app
