// Vehicles on the bench city. "UpdateAll": one world step of 50 driving cars,
// ten of them pressed against walls or each other, so the collision pass has
// work every step: "us_per_vehicle_step" (bar 20). "Refill": 50 free slots
// filled by the placement search from random wished points, as the traffic
// refill does: "tiles_tested" per refill and "us_per_tested_tile" (bar 1).
// "Drive": the traffic driver's part of a step with 50 city cars on the
// bench city's streets, the cars that leave at a street's end put back
// between steps: "us_per_step" of the driver alone (bar 300) and
// "driven_cars" per step.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/BenchCity.h"
#include "engine/core/VXMath.h"
#include "game/sim/GameTime.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/objects/VehicleModel.h"
#include "game/objects/VehiclePlacement.h"
#include "game/play/TrafficDriver.h"

namespace
{
using BenchCity::Lcg;

const int kCars = 50;
const int kPressed = 10;

// The bench city, its car properties and model read from the game folder.
class CarCity
{
public:
    static CarCity& Get()
    {
        static CarCity city;
        return city;
    }
    // The path grid is program-wide and outlives this static: it must let go
    // of this city's cells while they still exist.
    ~CarCity()
    {
        gPathGrid.Clear();
        if (gMap == &mMap)
            gMap = nullptr;
    }
    bool IsReady() const { return mReady; }
    Map& GetMap() { return mMap; }

private:
    CarCity() : mMap(BenchCity::kTiles, BenchCity::kTiles)
    {
        BenchCity::Builder builder(mMap);
        mReady = builder.Build();
        gMap = &mMap;
        std::error_code error;
        std::filesystem::current_path(BenchCity::GameDir(), error);
        mReady = mReady && !error;
        gGameTime.SetStepLength(64);
    }
    Map mMap;
    bool mReady = false;
};

void ClearCars()
{
    for (Vehicle*& vehicle : gVehicles)
        delete vehicle;
    gVehicles.clear();
}

Vehicle* PlaceCar(Lcg& random, int& tested, double& seconds)
{
    const float size = BenchCity::kTiles * 5.0f;
    VX::Vec2f spot;
    float heading = 0.0f;
    const VX::Vec2f near(random.Between(0.0f, size), random.Between(0.0f, size));
    const auto start = std::chrono::steady_clock::now();
    const bool found = FindFreeVehicleSpot(near, spot, heading, true);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    tested += GetVehicleSpotTestCount();
    if (!found)
        return nullptr;
    DrivableVehicle* car = new DrivableVehicle(TOWNCAR, static_cast<int>(gVehicles.size()));
    gVehicles.push_back(car);
    car->Activate();
    car->SetHeading(heading);
    car->SetPosition(spot);
    return car;
}

void UpdateAll(benchmark::State& state)
{
    CarCity& city = CarCity::Get();
    if (!city.IsReady())
    {
        state.SkipWithError("the bench city or the game folder is missing");
        return;
    }
    ClearCars();
    Lcg random(1234);
    int tested = 0;
    double seconds = 0.0;
    while (static_cast<int>(gVehicles.size()) < kCars)
        PlaceCar(random, tested, seconds);
    // Ten cars pressed sideways into the pavement wall or half onto their
    // neighbour ahead.
    for (int i = 0; i < kPressed; ++i)
    {
        Vehicle* car = gVehicles[static_cast<size_t>(i)];
        VehiclePhysics& p = car->GetPhysics();
        if (i % 2 == 0)
        {
            const float side = -1.0f;
            p.SetPosition(p.mPosition.x - VX::Sin(p.mHeading) * side, p.mPosition.y + VX::Cos(p.mHeading) * side);
        }
        else
        {
            Vehicle* other = gVehicles[static_cast<size_t>(i + kPressed)];
            const VX::Vec2f& at = other->GetPosition();
            car->SetHeading(other->GetHeading());
            p.SetPosition(at.x - VX::Cos(other->GetHeading()) * 3.5f, at.y - VX::Sin(other->GetHeading()) * 3.5f);
        }
        car->MovementStep(0.0f, true);
    }
    int steps = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        for (size_t i = 0; i < gVehicles.size(); ++i)
        {
            VehiclePhysics& p = gVehicles[i]->GetPhysics();
            p.mAccelerate = true;
            p.mTurnLeft = ((steps / 40) + static_cast<int>(i)) % 3 == 0;
        }
        Vehicle::UpdateAll();
        ++steps;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["us_per_vehicle_step"] = elapsed * 1e6 / (static_cast<double>(steps) * kCars);
    ClearCars();
}
BENCHMARK(UpdateAll)->Unit(benchmark::kMicrosecond);

void Refill(benchmark::State& state)
{
    CarCity& city = CarCity::Get();
    if (!city.IsReady())
    {
        state.SkipWithError("the bench city or the game folder is missing");
        return;
    }
    Lcg random(99);
    long long tested = 0;
    double seconds = 0.0;
    long long refills = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ClearCars();
        state.ResumeTiming();
        int tiles = 0;
        for (int i = 0; i < kCars; ++i)
            PlaceCar(random, tiles, seconds);
        tested += tiles;
        ++refills;
    }
    state.counters["tiles_tested"] = static_cast<double>(tested) / static_cast<double>(refills);
    state.counters["us_per_tested_tile"] = seconds * 1e6 / static_cast<double>(tested > 0 ? tested : 1);
    ClearCars();
    FreeVehicleModels();
}
BENCHMARK(Refill)->Unit(benchmark::kMillisecond);

void Drive(benchmark::State& state)
{
    CarCity& city = CarCity::Get();
    if (!city.IsReady())
    {
        state.SkipWithError("the bench city or the game folder is missing");
        return;
    }
    ClearCars();
    Lcg random(4321);
    int tested = 0;
    double placing = 0.0;
    while (static_cast<int>(gVehicles.size()) < kCars)
        PlaceCar(random, tested, placing);
    double seconds = 0.0;
    long long steps = 0;
    long long driven = 0;
    for (auto _ : state)
    {
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        const auto start = std::chrono::steady_clock::now();
        TrafficDriver::DriveAll();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        for (const Vehicle* vehicle : gVehicles)
            driven += vehicle != nullptr && TrafficDriver::IsTraffic(*vehicle) ? 1 : 0;
        Vehicle::UpdateAll();
        TrafficDriver::AfterPhysics();
        // A car that left at a street's end is put back somewhere else.
        for (Vehicle*& vehicle : gVehicles)
        {
            if (vehicle == nullptr || !vehicle->IsRemoved())
                continue;
            delete vehicle;
            vehicle = nullptr;
        }
        for (size_t i = 0; i < gVehicles.size(); ++i)
        {
            if (gVehicles[i] != nullptr)
                continue;
            const float size = BenchCity::kTiles * 5.0f;
            VX::Vec2f spot;
            float heading = 0.0f;
            if (!FindFreeVehicleSpot(VX::Vec2f(random.Between(0.0f, size), random.Between(0.0f, size)), spot, heading,
                                     true))
                continue;
            DrivableVehicle* car = new DrivableVehicle(TOWNCAR, static_cast<int>(i));
            gVehicles[i] = car;
            car->Activate();
            car->SetHeading(heading);
            car->SetPosition(spot);
        }
        ++steps;
        state.ResumeTiming();
    }
    state.counters["us_per_step"] = seconds * 1e6 / static_cast<double>(steps > 0 ? steps : 1);
    state.counters["driven_cars"] = static_cast<double>(driven) / static_cast<double>(steps > 0 ? steps : 1);
    ClearCars();
}
BENCHMARK(Drive)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
