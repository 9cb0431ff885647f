#pragma once

#include <QtGlobal>
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace rz
{

// Whether leaving a page now would end work that runs there (a stream, a
// poll, a recording, a transfer, a load without a busy box). A switch that
// must touch nothing (a refusal showing the page at fault) asks it. Every
// leave step carries one: there is no empty check, so a step that only
// tidies says so with never().
class EndsWork
{
  public:
    template <typename Check>
    requires(!std::same_as<std::decay_t<Check>, EndsWork> && std::is_invocable_r_v<bool, Check&>)
        EndsWork(Check check)
        : check_(std::move(check))
    {
        if (!check_)
            qFatal("A leave step was registered with an empty check");
    }

    // A leave step that ends nothing: it only tidies up.
    static EndsWork never()
    {
        return EndsWork([] { return false; });
    }

    bool operator()() const { return check_(); }

  private:
    std::function<bool()> check_;
};

} // namespace rz
