// The error policy for Boost.Math inside the statistics: no exceptions; a
// domain or evaluation error gives a value that the callers check.
#pragma once

#include <boost/math/policies/policy.hpp>

namespace kalvor::stats {

using QuietPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>>;

}  // namespace kalvor::stats
