/*
 * Results queue in a mutex-guarded vector until deliverPurchaseResults takes the whole batch and
 * reports each one to Pay.
 */
#include "PurchaseResults.h"

#include "Pay.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Result {
    bool succeeded;
    int value;
};

std::mutex s_mutex;
std::vector<Result> s_waiting;

} // namespace

void queuePurchaseResult(bool succeeded, int value)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_waiting.push_back(Result{succeeded, value});
}

void deliverPurchaseResults()
{
    std::vector<Result> results;
    {
        // Pay runs after this lock is released, so a result queued during delivery cannot deadlock
        // and waits for the next one.
        std::lock_guard<std::mutex> lock(s_mutex);
        results.swap(s_waiting);
    }
    for (const Result& result : results) {
        if (result.succeeded)
            Pay::platformPayOK(result.value);
        else
            Pay::platformPayFail(result.value);
    }
}
