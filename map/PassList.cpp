#include "map/PassList.h"

#include <algorithm>
#include <cmath>

namespace tarvik::map {

namespace {

bool ByAos(const ListedPass& a, const ListedPass& b)
{
    return a.aos != b.aos ? a.aos < b.aos : a.satelliteIndex < b.satelliteIndex;
}

} // namespace

PassListJobPart RunPassListJob(const PassListJob& job, int part, int parts, const std::atomic<bool>* cancel)
{
    PassListJobPart out;
    const PassListInputs& inputs = *job.inputs;
    const std::size_t step = std::size_t(std::max(parts, 1));
    for (std::size_t i = std::size_t(std::max(part, 0)); i < inputs.satellites.size(); i += step) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            out.cancelled = true;
            break;
        }
        orbit::OrbitModel model(inputs.satellites[i], inputs.model);
        SatelliteSearch search = job.searches[i];
        for (ListedPass& p : ContinuePassSearch(model, inputs.station, search, job.to, PassStart::WholePass)) {
            p.satelliteIndex = i;
            out.passes.push_back(std::move(p));
        }
        out.satellites.push_back(i);
        out.searches.push_back(search);
    }
    return out;
}

void PassTable::SetInputs(PassListInputs inputs)
{
    m_inputs = std::make_shared<const PassListInputs>(std::move(inputs));
    ++m_generation;
    m_known = false;
    m_from = m_to = 0;
    m_searches.clear();
    m_passes.clear();
}

const PassListInputs& PassTable::Inputs() const
{
    return *m_inputs;
}

std::optional<PassListJob> PassTable::Plan(UnixSeconds now, double lookAheadHours) const
{
    if (m_inputs->satellites.empty())
        return std::nullopt;
    const UnixSeconds start = std::floor(now);
    const UnixSeconds wanted = start + lookAheadHours * 3600.0;
    PassListJob job;
    job.generation = m_generation;
    job.inputs = m_inputs;
    job.to = wanted + kPassListSearchAheadSeconds;
    if (!Knows(now)) {
        job.fromScratch = true;
        job.searches.assign(m_inputs->satellites.size(), SatelliteSearch{start, start});
        return job;
    }
    // More is searched a while before it is needed, so that the rows are there
    // when they come into the look-ahead.
    if (wanted <= m_to - kPassListSearchAheadSeconds / 2)
        return std::nullopt;
    job.fromScratch = false;
    job.searches = m_searches;
    return job;
}

bool PassTable::Merge(const PassListJob& job, const std::vector<PassListJobPart>& parts)
{
    if (job.generation != m_generation || job.inputs != m_inputs)
        return false;
    for (const PassListJobPart& part : parts)
        if (part.cancelled)
            return false;
    if (job.fromScratch) {
        m_passes.clear();
        m_from = job.searches.empty() ? job.to : job.searches.front().windowStart;
    }
    m_searches = job.searches;
    for (const PassListJobPart& part : parts) {
        for (std::size_t k = 0; k < part.satellites.size(); ++k)
            m_searches[part.satellites[k]] = part.searches[k];
        m_passes.insert(m_passes.end(), part.passes.begin(), part.passes.end());
    }
    std::sort(m_passes.begin(), m_passes.end(), ByAos);
    m_to = job.to;
    m_known = true;
    return true;
}

std::vector<const ListedPass*> PassTable::Visible(UnixSeconds now, double lookAheadHours, double minElevation) const
{
    std::vector<const ListedPass*> out;
    const UnixSeconds end = now + lookAheadHours * 3600.0;
    for (const ListedPass& p : m_passes) {
        if (p.aos >= end)
            break;
        if (p.los > now && p.maxElevation >= minElevation)
            out.push_back(&p);
    }
    return out;
}

void PassTable::Forget(UnixSeconds before)
{
    if (!m_known || before <= m_from)
        return;
    std::erase_if(m_passes, [before](const ListedPass& p) { return p.los <= before; });
    m_from = std::min(before, m_to);
}

} // namespace tarvik::map
