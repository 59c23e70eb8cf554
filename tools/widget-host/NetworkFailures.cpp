/*
 * Wraps a network client so that its failures are recorded on their way to the caller. watched()
 * replaces the operations with versions from noting(), which call the original, show an error to
 * note() and return it unchanged. note() turns it into a sentence, which latest() gives until a
 * newer failure replaces it or clear() drops it.
 */
#include "tools/widget-host/NetworkFailures.h"

#include "platform/net/URLError.h"

namespace widgethost {

namespace {

// Each operation of `client` with its failures handed to `note` on their way.
template <class Operation, class Note>
Operation noting(Operation operation, const char* name, Note note) {
    // The original operation moves into the closure and lives on there. The name is kept as a bare
    // pointer, so it must be a literal or live as long.
    return [operation = std::move(operation), name, note](const auto&... arguments) {
        return operation(arguments...).mapError([name, note](widget::APIError error) {
            note(name, error);
            return error;
        });
    };
}

}  // namespace

widget::NetworkClient NetworkFailures::watched(widget::NetworkClient client,
                                               const std::shared_ptr<NetworkFailures>& failures) {
    // The captured shared pointer keeps the record alive as long as a wrapped operation exists. It
    // must not be null, since a failure is noted through it.
    const auto note = [failures](const char* operation, const widget::APIError& error) { failures->note(operation, error); };
    client.token = noting(std::move(client.token), "token", note);
    client.forecasts = noting(std::move(client.forecasts), "forecast search", note);
    client.sunPosition = noting(std::move(client.sunPosition), "sunrise and sunset", note);
    return client;
}

std::optional<std::string> NetworkFailures::latest() const {
    const std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller holds nothing that a later note() could
    // change.
    return latest_;
}

void NetworkFailures::clear() {
    const std::lock_guard lock(mutex_);
    latest_.reset();
}

void NetworkFailures::note(const char* operation, const widget::APIError& error) {
    const pf::Error& underlying = error.underlying();
    // A generic failure's own text is the same for every cause; the underlying error names it.
    std::string what;
    switch (error.kind()) {
    case widget::APIError::Case::generic:
        // An error from the URL domain counts as a failed transfer, any other as an answer that
        // could not be read.
        what = underlying.domain() == pf::URLError::kDomain ? "could not be reached" : "sent an answer the widget cannot read";
        what += std::string(" (") + operation + ": " + underlying.localizedDescription() + ")";
        break;
    case widget::APIError::Case::unauthorized:
        what = std::string("refused the request (") + operation + ": an error status)";
        break;
    case widget::APIError::Case::missingData:
        what = std::string("answered without the data asked for (") + operation + ")";
        break;
    }
    // The text is finished by now, so the lock covers only the replacement of the previous
    // failure.
    const std::lock_guard lock(mutex_);
    latest_ = std::move(what);
}

}  // namespace widgethost
