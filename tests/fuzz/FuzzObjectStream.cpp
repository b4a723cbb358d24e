// The object-stream reader on arbitrary bytes: a list head, then objects by
// type number through the registry (satellite records, orbit models, 0 for
// none), then texts and reals. Reading must end in a value or a StreamError
// inside the data, never a crash or a read past the end.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "orbit/OrbitModel.h"
#include "orbit/SatelliteRecord.h"
#include "stream/ByteReader.h"
#include "stream/ObjectStream.h"

namespace {

struct Stored {
    virtual ~Stored() = default;
};
struct StoredRecord : Stored {
    tarvik::orbit::SatelliteRecord record;
};
struct StoredModel : Stored {
    explicit StoredModel(tarvik::orbit::OrbitModel m) : model(std::move(m)) {}
    tarvik::orbit::OrbitModel model;
};

const tarvik::stream::ObjectRegistry<Stored>& Registry()
{
    static const auto registry = [] {
        tarvik::stream::ObjectRegistry<Stored> r;
        r.Register(tarvik::orbit::SatelliteRecord::kTypeTag, [](tarvik::stream::ByteReader& reader) {
            auto s = std::make_unique<StoredRecord>();
            s->record = tarvik::orbit::ReadSatelliteRecordBody(reader);
            return std::unique_ptr<Stored>(std::move(s));
        });
        r.Register(tarvik::orbit::OrbitModel::kTypeTag, [](tarvik::stream::ByteReader& reader) {
            return std::unique_ptr<Stored>(std::make_unique<StoredModel>(tarvik::orbit::ReadOrbitModelBody(reader)));
        });
        return r;
    }();
    return registry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tarvik::stream::ByteReader reader(std::span<const std::uint8_t>(data, size));
    try {
        const auto header = tarvik::stream::ReadListHeader(reader, "list", 2);
        for (int i = 0; i < header.count; ++i)
            Registry().Read(reader, "item");
        while (!reader.AtEnd()) {
            switch (reader.ReadU8("kind") % 4) {
            case 0: reader.ReadText16("text"); break;
            case 1: reader.ReadShortString(reader.ReadU8("capacity"), "short string"); break;
            case 2: reader.ReadReal48("real"); break;
            default: Registry().Read(reader, "object"); break;
            }
        }
    } catch (const tarvik::stream::StreamError& error) {
        if (error.offset() > size)
            __builtin_trap();
    }
    if (reader.offset() > size)
        __builtin_trap();
    return 0;
}
