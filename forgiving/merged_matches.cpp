#include "merged_matches.h"

namespace wb {

std::vector<ListedMatch> MergeByTier(const std::vector<std::vector<ForgivingMatch>>& answers,
                                     std::size_t limit) {
    std::vector<ListedMatch> merged;
    std::vector<std::size_t> next(answers.size(), 0);  // the first line not yet taken, per list
    while (merged.size() < limit) {
        // The best tier any list still has to give.
        bool any = false;
        ForgivingTier best = ForgivingTier::Anywhere;
        for (std::size_t list = 0; list < answers.size(); ++list) {
            if (next[list] == answers[list].size()) continue;
            const ForgivingTier tier = answers[list][next[list]].tier;
            if (!any || tier < best) best = tier;
            any = true;
        }
        if (!any) break;
        // One round: each list that has a line of that tier gives its next one.
        for (std::size_t list = 0; list < answers.size() && merged.size() < limit; ++list) {
            if (next[list] == answers[list].size()) continue;
            const ForgivingMatch& match = answers[list][next[list]];
            if (match.tier != best) continue;
            merged.push_back({match, list});
            ++next[list];
        }
    }
    return merged;
}

}  // namespace wb
