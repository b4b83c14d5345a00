/*
 * Turns a building type into the business object that runs in it. A constant table gives each
 * listed building type its front and back business types, the base class that supplies the
 * behaviour, and three fixed answers: whether the back is separate, which worker it employs, and
 * whether the roof stays. Create looks the row up through Find, picks the class from the row's
 * base and, in nearly every case, wraps it in a template that answers from the row. The objects
 * keep a reference to their row, so the table must outlive them, which its static storage ensures.
 */
#include "game/families/BusinessCatalog.h"

#include "game/families/ArmsDealerBusiness.h"
#include "game/families/BankBusiness.h"
#include "game/families/Building.h"
#include "game/families/ChurchBusiness.h"
#include "game/families/DemolishedBusiness.h"
#include "game/families/FactoryBusiness.h"
#include "game/families/MuseumBusiness.h"
#include "game/families/PoliceStationBusiness.h"
#include "game/families/ResidentialBusiness.h"
#include "game/families/RestaurantBusiness.h"
#include "game/families/SafehouseBusiness.h"

namespace
{
using B = EBuildingType;
using T = EBusinessType;
using R = BusinessClassRow;
// The same -1 that Business::GetWorkerType returns by default, so a row without a worker type
// answers just as a plain business would.
const ECharacterType kNone = static_cast<ECharacterType>(-1);

// Rows are filled by position, and the two bools stand on either side of the worker type: swapping
// them still compiles but changes both answers. The columns are independent: DISTILLERY has a
// worker but no separate back, POLICESTATION the reverse. Back types may repeat, as SPEAK_EASY_1
// does for RESTAURANT_1 and RESTAURANT_2, so a back type does not identify a building type.
const BusinessClassRow kRows[] = {
    {B::DEMOLISHED_2X4, T::DEMOLISHED_2X4_FRONT, T::DEMOLISHED_2X4_BACK, R::BASE_DEMOLISHED, false, kNone, false},
    {B::DEMOLISHED_3X2, T::DEMOLISHED_3X2_FRONT, T::DEMOLISHED_3X2_BACK, R::BASE_DEMOLISHED, false, kNone, false},
    {B::DEMOLISHED_3X3, T::DEMOLISHED_3X3_FRONT, T::DEMOLISHED_3X3_BACK, R::BASE_DEMOLISHED, false, kNone, false},
    {B::DEMOLISHED_3X4, T::DEMOLISHED_3X4_FRONT, T::DEMOLISHED_3X4_BACK, R::BASE_DEMOLISHED, false, kNone, false},
    {B::DEMOLISHED_3X5, T::DEMOLISHED_3X5_FRONT, T::DEMOLISHED_3X5_BACK, R::BASE_DEMOLISHED, false, kNone, false},
    {B::DEMOLISHED_4X4, T::DEMOLISHED_4X4_FRONT, T::DEMOLISHED_4X4_BACK, R::BASE_DEMOLISHED, false, kNone, false},
    {B::DISTILLERY, T::DISTILLERY, T::DISTILLERY_BACK, R::BASE_FACTORY, false, DISTILLER, false},
    {B::POLICESTATION, T::POLICESTATION_FRONT, T::POLICESTATION_BACK, R::BASE_POLICESTATION, true, kNone, false},
    {B::TESTBUILDING, T::TESTBUILDING_FRONT, T::TESTBUILDING_BACK, R::BASE_GENERAL, true, kNone, false},
    {B::HOTEL_EXCLUSIVE, T::HOTEL_EXCLUSIVE, T::BROTHEL_EXCLUSIVE, R::BASE_FACTORY, true, PROSTITUTE, false},
    {B::HOTEL_WORN_DOWN, T::HOTEL_WORN_DOWN, T::BROTHEL_WORN_DOWN, R::BASE_FACTORY, true, PROSTITUTE, false},
    {B::IMPORT_EXPORT, T::IMPORT_EXPORT, T::IMPORT_EXPORT_BACK, R::BASE_FACTORY, false, kNone, false},
    {B::WAREHOUSE_1, T::WAREHOUSE_1, T::WAREHOUSE_BACK_1, R::BASE_FACTORY, false, kNone, false},
    {B::WAREHOUSE_2, T::WAREHOUSE_2, T::WAREHOUSE_BACK_2, R::BASE_FACTORY, false, kNone, false},
    {B::RESTAURANT_GIANT, T::RESTAURANT_GIANT, T::RESTAURANT_GIANT_BACK, R::BASE_RESTAURANT, false, kNone, false},
    {B::RESTAURANT_1, T::RESTAURANT_1, T::SPEAK_EASY_1, R::BASE_RESTAURANT, true, DANCER, false},
    {B::RESTAURANT_2, T::RESTAURANT_2, T::SPEAK_EASY_1, R::BASE_RESTAURANT, true, DANCER, false},
    {B::RESTAURANT_3, T::RESTAURANT_3, T::SPEAK_EASY_2, R::BASE_RESTAURANT, true, DANCER, false},
    {B::OFFICE_BUILDING_1, T::OFFICE_BUILDING_1, T::OFFICE_BUILDING_BACK_1, R::BASE_RESIDENTIAL, false, kNone, false},
    {B::OFFICE_BUILDING_2, T::OFFICE_BUILDING_2, T::OFFICE_BUILDING_BACK_2, R::BASE_RESIDENTIAL, false, kNone, false},
    {B::FASHION_BOUTIQUE, T::FASHION_BOUTIQUE, T::FASHION_BOUTIQUE_BACK, R::BASE_FACTORY, false, kNone, false},
    {B::JEWELLER, T::JEWELLER, T::JEWELLER_BACK, R::BASE_FACTORY, false, kNone, false},
    {B::MUSEUM, T::MUSEUM, T::MUSEUM_BACK, R::BASE_MUSEUM, false, kNone, false},
    {B::BANK, T::BANK, T::BANK_BACK, R::BASE_BANK, false, kNone, false},
    {B::CHURCH_CATHOLIC, T::CHURCH_CATHOLIC, T::CHURCH_CATHOLIC_BACK, R::BASE_CHURCH, false, kNone, false},
    {B::CHURCH_BAPTIST, T::CHURCH_BAPTIST, T::CHURCH_BAPTIST_BACK, R::BASE_CHURCH, false, kNone, false},
    {B::RESIDENTIAL_NICE, T::RESIDENTIAL_NICE, T::RESIDENTIAL_NICE_BACK, R::BASE_RESIDENTIAL, false, kNone, true},
    {B::RESIDENTIAL_TRASHY, T::RESIDENTIAL_TRASHY, T::RESIDENTIAL_TRASHY_BACK, R::BASE_RESIDENTIAL, false, kNone,
     true},
    {B::RESIDENTIAL_CONDEMNED, T::RESIDENTIAL_CONDEMNED, T::RESIDENTIAL_CONDEMNED_BACK, R::BASE_RESIDENTIAL, false,
     kNone, false},
    {B::PAWN_SHOP, T::PAWN_SHOP, T::LOAN_SHARK, R::BASE_FACTORY, true, LOANSHARK, false},
    {B::ARMSDEALER_1, T::ARMS_DEALER_1, T::GAMBLING_DEN_1, R::BASE_ARMSDEALER, true, CROUPIER, false},
    {B::ARMSDEALER_2, T::ARMS_DEALER_2, T::GAMBLING_DEN_2, R::BASE_ARMSDEALER, true, CROUPIER, false},
    {B::GARAGE, T::GARAGE, T::GARAGE_BACK, R::BASE_FACTORY, false, kNone, true},
    {B::SAFEHOUSE_1, T::SAFEHOUSE_1, T::SAFEHOUSE_BACK_1, R::BASE_SAFEHOUSE, false, kNone, false},
    {B::SAFEHOUSE_2, T::SAFEHOUSE_2, T::SAFEHOUSE_BACK_2, R::BASE_SAFEHOUSE, false, kNone, false},
    {B::SAFEHOUSE_3, T::SAFEHOUSE_3, T::SAFEHOUSE_BACK_3, R::BASE_SAFEHOUSE, false, kNone, false},
    {B::CASINO_EXCLUSIVE, T::CASINO_EXCLUSIVE, T::CASINO_EXCLUSIVE_BACK, R::BASE_FACTORY, false, kNone, false},
};

// The business of one building type: its base's behaviour with the row's
// three answers.
template <class Base>
class TypedBusiness : public Base
{
public:
    // Keeps a reference, not a copy, so the row must come from kRows or something else that lives
    // as long as the business. Virtual calls made while Base is being constructed still reach
    // Base's own versions; the row's answers apply only afterwards.
    explicit TypedBusiness(const BusinessClassRow& row) : Base(row.mFront, row.mBack), mRow(row) {}
    bool HasSeparateBack() const override { return mRow.mSeparateBack; }
    ECharacterType GetWorkerType() const override { return mRow.mWorkerType; }
    bool KeepsRoof() const override { return mRow.mKeepsRoof; }

protected:
    const BusinessClassRow& mRow;
};

// The test building builds its back at once.
class TestBuildingBusiness : public TypedBusiness<Business>
{
public:
    using TypedBusiness<Business>::TypedBusiness;
    // The back is built on the first update that finds a building attached, not in the
    // constructor, where no building is known yet.
    void Update() override
    {
        Business::Update();
        Building* building = GetBuilding();
        // A business can be updated before it is attached, hence the null test. The second test
        // keeps later updates from building the back again.
        if (building != nullptr && !building->IsBackBuilt())
            building->BuildBackNow();
    }
};
} // namespace

// Returns a pointer into the static table, valid for the whole run and not to be deleted, or null
// for a type without a row.
const BusinessClassRow* BusinessCatalog::Find(EBuildingType type)
{
    // A linear scan in table order: if a building type were listed twice, the first row would win.
    for (const BusinessClassRow& row : kRows)
    {
        if (row.mBuildingType == type)
            return &row;
    }
    return nullptr;
}

// The caller owns the new object; nothing here keeps it. Only the business types are passed on, so
// the caller must still attach the business to its building.
Business* BusinessCatalog::Create(EBuildingType type)
{
    const BusinessClassRow* row = Find(type);
    // An unlisted type becomes a RESIDENTIAL_TRASHY business, front and back types included. This
    // second lookup is not tested for null, so that row must stay in the table.
    if (row == nullptr)
        row = Find(EBuildingType::RESIDENTIAL_TRASHY);
    switch (row->mBase)
    {
    // The one class built without the wrapper: it gets the two business types but not the row, so
    // its row's last three columns have no effect on the object.
    case R::BASE_POLICESTATION:
        return new PoliceStationBusiness(row->mFront, row->mBack);
    case R::BASE_GENERAL:
        return new TestBuildingBusiness(*row);
    case R::BASE_ARMSDEALER:
        return new TypedBusiness<ArmsDealerBusiness>(*row);
    case R::BASE_BANK:
        return new TypedBusiness<BankBusiness>(*row);
    case R::BASE_CHURCH:
        return new TypedBusiness<ChurchBusiness>(*row);
    case R::BASE_DEMOLISHED:
        return new TypedBusiness<DemolishedBusiness>(*row);
    case R::BASE_FACTORY:
        return new TypedBusiness<FactoryBusiness>(*row);
    case R::BASE_MUSEUM:
        return new TypedBusiness<MuseumBusiness>(*row);
    case R::BASE_RESIDENTIAL:
        return new TypedBusiness<ResidentialBusiness>(*row);
    case R::BASE_RESTAURANT:
        return new TypedBusiness<RestaurantBusiness>(*row);
    // Shares its branch with default, so a base value added without its own case here would
    // silently produce a safehouse.
    case R::BASE_SAFEHOUSE:
    default:
        return new TypedBusiness<SafehouseBusiness>(*row);
    }
}
