/*
 * Each service lives in a function-local static shared_ptr that its getter fills with a local
 * implementation when empty.
 */
#include "engine/services/Services.h"

#include "engine/platform/Platform.h"

namespace eng {

namespace {
std::shared_ptr<IAnalytics>& A() {
    static std::shared_ptr<IAnalytics> a;
    return a;
}
std::shared_ptr<IGamesService>& G() {
    static std::shared_ptr<IGamesService> g;
    return g;
}
}  // namespace

IAnalytics& Services::Analytics() {
    if (!A()) A() = std::make_shared<LocalAnalytics>();
    return *A();
}

IGamesService& Services::GamesService() {
    if (!G()) G() = std::make_shared<LocalGamesService>(LocalGamesService::DefaultFolder());
    return *G();
}

void Services::SetAnalytics(std::shared_ptr<IAnalytics> a) { A() = std::move(a); }
void Services::SetGamesService(std::shared_ptr<IGamesService> g) { G() = std::move(g); }
// The next getter call builds a new local service. Getters return plain references, which do not
// keep the replaced object alive.
void Services::Reset() {
    A().reset();
    G().reset();
}

}  // namespace eng
