/*
 * Measures a clip's length on a worker thread and passes the result, or the exception, through a
 * promise to a caller that waits until a deadline.
 */
#include "LengthScan.h"

#include "MpegStreamScan.h"

LengthScan::LengthScan(std::string path)
    : result(promise.get_future()), worker([this, path = std::move(path)](std::stop_token stop) {
          try {
              promise.set_value(MpegVideoFileLengthMs(path, stop));
          } catch (...) {
              // An exception leaving the thread's function would call std::terminate.
              promise.set_exception(std::current_exception());
          }
      }) {}

std::optional<std::int64_t> LengthScan::wait(std::chrono::steady_clock::time_point deadline) {
    if (result.wait_until(deadline) != std::future_status::ready)
        return std::nullopt;
    try {
        return result.get();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
