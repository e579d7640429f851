// HTTP requests on libcurl, one thread each: the thread performs the request and posts the answer;
// a request whose handle goes away is stopped at libcurl's next progress check and waited for.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "engine/platform/net/desktop_net.h"
#include "engine/platform/net/net_channel.h"

namespace engine {

namespace {

// Shared between perform and collect for one transfer; lives on perform's stack, so it needs no
// lock.
struct Answer {
    std::string body;
    std::size_t limit = 0;
    bool tooLong = false;
};

// Called by libcurl for each piece of the body. With a limit of 10 and 8 bytes held, a 4-byte
// piece is refused whole, while a 2-byte piece still fits.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* a = static_cast<Answer*>(user);
    const std::size_t n = size * count;
    if (a->body.size() + n > a->limit) {
        a->tooLong = true;
        return 0;  // libcurl stops with a write error
    }
    a->body.append(data, n);
    return n;
}

// A non-zero return makes libcurl abort the transfer, which is how finish() cuts a running request
// short.
int progress(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

HttpResponse perform(const HttpRequest& request, const std::atomic<bool>& cancelled) {
    static std::once_flag once;
    // Requests run on several threads, so the global setup must happen once, and the others wait
    // until it is done.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "libcurl could not start a request";
        return response;
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    Answer answer;
    answer.limit = request.maxResponseBytes;
    // libcurl reads a timeout of 0 as no limit, so zero and negative values become 1 ms.
    const long timeout = std::max(1, request.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.method == "POST") {
        // libcurl keeps this pointer without copying, so request must stay alive until the
        // transfer ends. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty()) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
        }
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout);
    // Connecting gets at most 5 seconds of the total: 30000 ms gives 5000, 2000 ms stays 2000.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout, 5000L));
    // Keeps libcurl from using signals for timeouts, which is unsafe with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancelled));
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    // Progress calls are off by default; without this the cancel flag would never be looked at.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Checked before rc, because the refusal in collect also comes back as a write error and would
    // hide the real reason.
    if (answer.tooLong) {
        response.error = "the answer from " + request.url + " is over " +
                         std::to_string(request.maxResponseBytes) + " bytes";
        return response;
    }
    // Only transfer failures end here; an HTTP status such as 404 counts as a completed answer and
    // is returned with its body.
    if (rc != CURLE_OK) {
        response.error = "no answer from " + request.url + ": " + curl_easy_strerror(rc);
        return response;
    }
    response.status = static_cast<int>(status);
    response.body = std::move(answer.body);
    return response;
}

class CurlWorker : public NetWorker {
  public:
    CurlWorker(std::shared_ptr<HttpChannel> channel, HttpRequest request)
        : channel_(std::move(channel)) {
        thread_ =
            std::thread([channel = channel_, request = std::move(request), cancelled = cancelled_] {
                // The thread works on its own captures, the request by value and the channel and
                // flag by shared pointer, and never touches the worker object.
                HttpResponse response = perform(request, *cancelled);
                if (!cancelled->load()) channel->postAnswer(std::move(response));
            });
    }
    ~CurlWorker() override { finish(); }

    // Detaches the channel, raises the flag, then blocks until the thread ends. It may run twice,
    // from the handle and then from the destructor; the joinable test makes the second join a
    // no-op.
    void finish() override {
        channel_->detach();
        cancelled_->store(true);
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::shared_ptr<HttpChannel> channel_;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::thread thread_;
};

class CurlCall : public HttpCall {
  public:
    explicit CurlCall(std::shared_ptr<CurlWorker> worker) : worker_(std::move(worker)) {}
    // The worker was also handed to NetWorkers, so the request is stopped explicitly rather than
    // by dropping this pointer.
    ~CurlCall() override { worker_->finish(); }

  private:
    std::shared_ptr<CurlWorker> worker_;
};

}  // namespace

// The thread starts inside the CurlWorker constructor, so the request may already be running when
// the worker is added. The caller must keep the returned handle for as long as it wants the
// answer, since destroying it cancels the request.
std::unique_ptr<HttpCall> startCurlRequest(MainThreadQueue& queue, NetWorkers& workers,
                                           HttpRequest request,
                                           std::function<void(const HttpResponse&)> done) {
    auto channel = std::make_shared<HttpChannel>(queue, std::move(done));
    auto worker = std::make_shared<CurlWorker>(std::move(channel), std::move(request));
    workers.add(worker);
    return std::make_unique<CurlCall>(std::move(worker));
}

}  // namespace engine
