/*
 * Runs background download sessions against a local fixture server and checks what their delegate
 * hears. The delegate copies what each callback sees into its fields, and the completion callback
 * then fulfils a promise on which the test thread waits. A successful download brings the file
 * callback first and completion second, a refused one completion alone. Tests read the fields only
 * after that wait, so the callbacks' writes are already visible to them.
 */
#include "platform/net/URLSessionDownloadDelegate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>

#include "platform/foundation/OperationQueue.h"
#include "platform/net/URLError.h"
#include "platform/net/URLSession.h"
#include "tests/platform/net/Fetch.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FixtureServer;

// Records what a background session tells its delegate.
class RecordingDelegate : public pf::URLSessionDownloadDelegate {
public:
    void didFinishDownloadingToURL(pf::URLSession& session, pf::URLSessionTask&,
                                   const std::filesystem::path& location) override {
        // The contents must be read inside this callback: by completion the temporary file is
        // gone, and only its path is left to check.
        std::ifstream in(location, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::lock_guard lock(mutex);
        body = bytes.str();
        file = location;
        identifier = session.configuration().identifier();
        onQueue = session.delegateQueue().isCurrent();
    }

    void didCompleteWithError(pf::URLSession&, pf::URLSessionTask& task, const pf::Error& error) override {
        {
            // The inner scope frees the mutex before the promise wakes the test thread.
            std::lock_guard lock(mutex);
            completedError = error;
            status = task.response() ? task.response()->statusCode() : 0;
            // With no file callback the path is empty, so this stays false rather than reporting a
            // file that never was as removed.
            fileGoneAtCompletion = !file.empty() && !std::filesystem::exists(file);
        }
        completed.set_value();
    }

    bool waitForCompletion() {
        // A promise gives out its future once and can be fulfilled once, so a delegate serves one
        // task and one wait.
        return completed.get_future().wait_for(nettest::kTransferLimit) == std::future_status::ready;
    }

    std::mutex mutex;
    std::promise<void> completed;
    std::string body;
    std::filesystem::path file;
    std::string identifier;
    bool onQueue = false;
    pf::Error completedError;
    int status = 0;
    bool fileGoneAtCompletion = false;
};

class URLSessionDownloadTest : public ::testing::Test {
protected:
    std::shared_ptr<pf::URLSession> backgroundSession(const std::string& identifier) {
        return pf::URLSession::sessionWithConfiguration(
            pf::URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(identifier), delegate, queue);
    }

    // Declared first, so the environment is set up before the server, delegate and queue and torn
    // down after them.
    testsupport::TestEnvironment environment;
    FixtureServer server;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<pf::OperationQueue> queue = pf::OperationQueue::create("callbacks");
};

TEST_F(URLSessionDownloadTest, FinishedDownloadIsHandedOverAsATemporaryFile) {
    server.answer("/weather.xml", FixtureServer::Answer{.body = "<weather/>", .contentType = "application/xml"});
    auto session = backgroundSession("1234-premium");
    EXPECT_EQ(session->configuration().kind(), pf::URLSessionConfiguration::Kind::Background);

    auto task = session->downloadTaskWithRequest(
        pf::URLRequest(server.url("/weather.xml"), pf::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60));
    EXPECT_EQ(task->kind(), pf::URLSessionTask::Kind::Download);
    task->resume();

    ASSERT_TRUE(delegate->waitForCompletion());
    EXPECT_EQ(delegate->body, "<weather/>");
    EXPECT_EQ(delegate->identifier, "1234-premium");
    EXPECT_TRUE(delegate->onQueue);
    EXPECT_FALSE(delegate->completedError);
    EXPECT_EQ(delegate->status, 200);
    EXPECT_TRUE(delegate->fileGoneAtCompletion);
    EXPECT_EQ(delegate->file.parent_path(), environment.sandbox() / "tmp");
}

TEST_F(URLSessionDownloadTest, FailedDownloadOnlyReportsItsEnd) {
    std::string refusedURL;
    {
        // The port is taken from a live server and freed at the end of the block, so the later
        // connection is refused.
        FixtureServer gone;
        refusedURL = gone.url("/weather.xml");
    }
    auto session = backgroundSession("1234-observation");
    session->downloadTaskWithRequest(pf::URLRequest(refusedURL))->resume();

    ASSERT_TRUE(delegate->waitForCompletion());
    EXPECT_TRUE(delegate->file.empty());
    EXPECT_EQ(delegate->completedError.code(), pf::URLError::kCannotConnectToHost);
}

}  // namespace
