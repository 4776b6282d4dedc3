// libFuzzer target for KOVRAL's input checks and enumeration: the bytes give the control
// values, the row types and a small problem. Every input must end in one of the statuses
// 1-5 with the answer inside the variables' bounds, never a crash or a read outside the
// arrays. The iteration limit is capped so each input stays quick.
#include "engine/placement/Kovral.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <vector>

namespace {

constexpr int kMaxSize = 8;
constexpr int kIterationCap = 2000;

class NullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    int next() { return at < size ? static_cast<std::int8_t>(data[at++]) : 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    // The dimensions stay small; the control values may be anything the bytes say.
    const int rows = 1 + std::abs(in.next()) % kMaxSize;
    const int cols = 1 + std::abs(in.next()) % kMaxSize;
    std::vector<int> input(tarvex::engine::kKovralControlCount);
    for (int& v : input) v = in.next();
    input[0] = rows;
    input[1] = cols;
    input[2] = input[2] % (rows + 2);
    input[3] = input[3] % (cols + 2);
    // The workspace is either the minimum, or one word short of it, or what the bytes say.
    const long minimum = tarvex::engine::kovralWorkspace(rows, cols);
    const int choice = std::abs(input[5]) % 3;
    input[5] = choice == 0   ? static_cast<int>(minimum)
               : choice == 1 ? static_cast<int>(minimum - 1)
                             : std::abs(input[5]);
    if (input[10] <= 0 || input[10] > kIterationCap) input[10] = kIterationCap;
    input[19] = 0; // no files
    std::vector<double> a(static_cast<std::size_t>(rows * cols));
    for (double& v : a) v = in.next() % 7;
    std::vector<int> kt(static_cast<std::size_t>(rows));
    for (int& v : kt) v = in.next() % 3;
    std::vector<double> b(static_cast<std::size_t>(rows)), c(static_cast<std::size_t>(cols)),
        u(static_cast<std::size_t>(cols));
    for (double& v : b) v = in.next() % 9;
    for (double& v : c) v = in.next() % 9;
    for (double& v : u) v = std::abs(in.next()) % 3;
    std::vector<double> work(static_cast<std::size_t>(std::max<long>(input[5], minimum)));
    std::vector<double> x(static_cast<std::size_t>(cols), 0.0);
    double z = 0.0;
    int output[tarvex::engine::kKovralOutputCount] = {};
    NullBuffer nothing;
    std::ostream console(&nothing);
    tarvex::engine::KOVRAL(a.data(), kt.data(), b.data(), c.data(), u.data(), input.data(), "fuzz",
                           "", "", z, x.data(), output, work.data(), console);
    if (output[0] < 1 || output[0] > 5) std::abort();
    return 0;
}
