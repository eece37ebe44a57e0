// statistics.h -- latencies gathered during a run, and their percentiles.
#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace Load {

class Latencies {
public:
    void add(double ms) { values_.push_back(ms); }
    size_t count() const { return values_.size(); }
    // The p-th percentile (0..100) by the nearest rank; 0 when empty.
    double percentile(double p)
    {
        if (values_.empty())
            return 0;
        std::sort(values_.begin(), values_.end());
        size_t rank = size_t(p / 100.0 * double(values_.size()) + 0.999999);
        return values_[std::min(values_.size(), std::max<size_t>(rank, 1)) - 1];
    }
    double max() { return percentile(100); }
    // How many took at least ms.
    size_t atLeast(double ms) const
    {
        return size_t(std::count_if(values_.begin(), values_.end(), [ms](double v) { return v >= ms; }));
    }

private:
    std::vector<double> values_;
};

} // namespace Load
