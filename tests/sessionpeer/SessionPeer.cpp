// A machine of a lockstep session for the multi-process tests: it hosts or
// joins the session "tarnwick-lockstep" (or TARNWICK_PEER_SESSION) on 127.0.0.1 over the network carrier,
// plays the given number of steps with orders for its own family, ends the
// game through the stop handshake and prints what the others must agree on;
// or it replays a recording headless over the loop-back carrier. Bounded in
// time whatever the others do.
//   sessionpeer host <steps> <clients> [clientstops] [record=<file>] [map=<ini>] [twice [drawn] [samelocal]] [local=<script>]
//                    [orders] [home=<folder>] [profile] [kills] [computers=<n>] [levels=<l>,<l>...]
//                    [families [keephomes]] [ai] [idle] [delay=<n>]
//   sessionpeer join <steps> <nick> [forge] [map=<ini>] [local=<script>] [orders] [home=<folder>] [profile] [ai] [idle]
//                    [families [keephomes]] [disturb=draw@<step>|disturb=move@<step>|disturb=seat@<step>] [texts]
//   sessionpeer replay <steps> <file> [graph=<ini>] [map=<ini>] [families [keephomes]] [ai] [armed]
// Any role: [load=<state file>] starts the game from that saved state;
// "savecity=<file>" (with "map") fills the started city up to eight families
// of 100 units among 2,000 characters and saves it into the file, printing
// "CITYSAVE <family units> <characters>"; a loaded game prints "LOADED
// <family units> <characters>" once it has started.
// "clientstops": the host waits for a client to end the game (which only the
// host may do). "forge": this client sends a pause flag to everyone during
// the game and, at its end, asks for the stop and, once the host's stop has
// come, repeats its ready answer. "record": the host records its step
// packets into the file and the lobby data it played with beside it
// (<file>.lobby), which the replay reads back. "map": the game is played on
// that map ini's city, loaded from the current folder's data with the null
// renderer taking the uploads. "twice": once the first game has ended, the
// host plays it again, as a restart does, from the same lobby data; "drawn":
// that second game is drawn every loop, as the game's own loop draws frames,
// so whatever the drawing does must leave the steps as the undrawn game had them.
// "armed" (with "map"): the shipped weapon properties are loaded, so that
// units fire with their real weapons.
// "samelocal" (with "twice"): the host's local generator starts the second
// game where it started the first. It is never seeded; the computer players
// no longer draw from it (theirs starts from the game's seed), so a restart
// plays the same game with or without this.
// "seed=<n>": a host playing alone starts its game from that seed rather than
// the lobby's, so that games of computer players can be played again one by
// one; its clients would still start from the lobby's, so it is for a host
// without them. A replay given the same seed starts from it too.
// "leaveat=<n>" (join): this client leaves the session once step n has been
// played, without the end handshake, as a player whose program quits; the
// host and the other clients play on to the end.
// "silent" (join): this machine joins the session's transport and says
// nothing more, not even its name; it writes the file "silent.in" once it is
// in, and prints "SILENT dropped <reason>" when the host drops it.
// "waitfor=<file>" (join): this machine joins only once the file exists;
// "retry": a join the session refuses (it is full) is tried again.
// "limit=<n>" (host): the session takes n players, the host's own included.
// While it waits for its players the host drops those that never finished
// their join, as the game-setup screen does every frame.
// "idle": this machine gives no orders for its family at all.
// "rogue=<kind>@<step>" (join): from that step this client does what no
// game of ours sends, as a program changed to harm the others would:
// "handover" sends, in its own family's name, the host's hand-over of
// family 0's boss, which would kill him; "foreign" an order in family 0's
// name; "stop" the stop-and-restart request; "lag" reports a lag of 500
// steps in every contribution from then on; "chat" sends twenty chat lines
// of 64 KB full of control bytes. Prints "ROGUE <step> <kind>"
// once. Every machine prints "BOSS0 <damage of family 0's capo>" and the
// host "MAXDELAY <the largest command delay of the game>" after "FINAL".
// "setup=<file>" (any role, without "map"): the map ini the machine writes
// names that set-up script, which the world's start calls on every machine.
// "delay=<n>": the host holds the command delay at that many steps instead
// of adapting it to the lag, so that a game of several machines plays its
// orders at the same steps on a crowded machine as on an idle one.
// "computers": that many computer slots instead of one. "levels": the
// computer levels of those slots, in slot order, separated by commas (a
// computer slot without one keeps the lobby's default). "families": the city's
// business properties are read, so its buildings exist, and at fixed steps
// every machine has the families take buildings, watch one another, earn
// money, draw wanted levels and change boss mode, inside the step as the
// family orders will. "keephomes" (with "families"): the families keep
// their first buildings: no rival's unit walks into one at step 20 and
// family 3 loses none at step 220, for a start whose families leave their
// safehouses empty (the city's set-up script), where a guest would take it.
// "orders": every five steps this machine also orders its family's capo about
// (moves where it stands and where it finds no route, facings, stops, talks
// of the speech events, a move to a point that is no number), so that orders
// and the lines they make a character say travel through the lockstep. Every
// machine loads the speech events from the current folder's data.
// "household" (with "map"): the capo of family 0 courts, marries before the
// church's priest and fathers a child who grows up; see HouseholdStory.h for
// what every machine does and prints.
// "clicks": every seventh step this machine's player right-clicks the ground
// a few units from its capo with the capo selected, every other click a
// double one, as the game view hands a click to the controller; each
// machine draws its local generator differently first. Prints "CLICKS
// <family> <orders given> <distance the capo moved>" after "CAPOS".
// "hotkeys": the three bullet pools of every family get a stock at step 2 on
// every machine, and once the last press's grade change has run (at most
// every ninth step) this machine's player selects its capo and presses a
// turning key and the bullet-type key, as the game view hands
// key presses to the controller. Prints "HOTKEYS <family> <presses> <orders
// given> <ammunition grade> <capo angle>" after "CAPOS".
// "home": the machine works in that folder (its own profiles and settings).
// "profile": the machine plays through a player profile named after its nick,
// whose skirmish highscore file it hands to the host on joining; the host
// starts only once every player's file has arrived; with "twice", the second
// game starts from the lobby data of the first, ranking included, as a replay
// does. "kills": a street girl of family 0 and four gunmen of family 1 join
// the game at step 20, and the street girl is credited with killing one of the
// gunmen at each of the steps 40, 60, 80 and 100.
// "local": this machine starts that script in its local script engine once
// the game has started. "graph": the map's bosses offer that mission graph;
// families 0 and 1 get a boss of their own (boss mode 2) and, after every
// twentieth step, their players talk to the boss and answer its dialog, as
// the boss's unit and the dialog's order will, between the same two steps
// on every machine and in the replay.
// "brawl" (with "map"): the host sends its family's bouncer running across the
// city to family 1's bouncer; once it stands within 1.5 of it, every machine
// arms both with their fists and has the first attack the second, which
// fights back, until one of them dies, lies, fades and is taken out of play.
// "war" (with "map"): at step 30 every machine brings three soldiers of
// family 1 to family 0's soldiers, arms them all and turns both families'
// auto-attack on; they find and fight one another by themselves. At step 40
// the host orders family 1's capo away in family 0's name, which every
// machine must drop.
// "familyorders" (with "map" and a computer family 2): at step 20 the
// client sends, in its own family's name, a promotion of family 0's soldier,
// an engagement to family 0's capo, a locked door of family 0's building and
// an order addressed to family 0; every machine must do nothing with them.
// At step 30 it puts a contract on family 0's capo with a task force of two;
// at step 60 every machine has family 2 lose. Every step prints "ORDERS
// <step> <capo> <capo damage> <family 0's lieutenants> <family 1's
// lieutenants of family 0's> <door> <money 1>
// <contract time> <dissolved 2> <owned 2> <soldiers 2> <capo's contract
// mode> <its sum> | <scripts alive>".
// "bargain" (with "map"): the city's buildings exist and family 1's capo
// bargains with the arms dealer. At step 10 every machine gives family 1
// money, at step 20 puts its capo and a gunman beside the dealer in his shop;
// then the client's player talks to him (25), extorts him (35), talks again
// (45) and takes the shop over (50) in the capo's name, has the gunman click
// the dealer (60) and buy the next gun of his list (65). Every step prints
// "BARGAIN <step> <dealer> <talking> <extortioner> <owner> <gunman>
// <his weapon slot> <money 1>".
// "garrison" (with "map"): the city's buildings exist; family 1's capo
// takes a shop, a gunman of his fortifies in it and the capo, as the
// family's goon, takes a safehouse over. At step 10 every machine gives
// family 1 money, at step 20 puts its capo and a gunman beside the store
// manager of the first shop nobody holds that no hoodlum guards and that has
// fortify spots; then the client's player talks
// to him (25), extorts him (35), talks again (45) and buys the shop (50) in
// the capo's name, and sends the gunman to fortify in it (60). At step 80
// every machine puts the capo at the door of the first safehouse his family
// may take over, and the client orders him to take it (85). Every step prints
// "GARRISON <step> <extortioner> <owner> <gunman fortified> <his fortify
// building> <fortified in the shop> <safehouse> <its owner> <its store
// manager> <goon arrived>".
// "rally" (with "map"): family 1 owns the city's first restaurant (step 10),
// a young man who would be a gunman comes in to wait at its table and the
// capo stands beside his seat. The client's player moves the restaurant's
// rally point to the street before its door (30) and has the capo hire the
// man (40). Every step prints "RALLY <step> <the man's seat> <the recruit>
// <his x> <his y> <the rally point's x> <y>" (positions in hundredths).
// "airecruit" (with "map" and "computers=2"): at step 10 the host's computer
// player of slot 2 sends the order with which a computer family hires a
// gunman at its safehouse. Every step prints "AIRECRUIT <step> <the recruit>
// <his x> <his y> <the point he heads for x> <y> <the safehouse's front rally
// point x> <y> <its back rally point x> <y>" (positions in hundredths, -1
// before the recruit exists).
// "cars" (with "map"): family 0's town car and a parked truck stand on the
// city's east-west road; the host drives the car by its orders into the truck
// and then, steering right from step 60 to 100, into the pavement's edge,
// braking and reversing after that; at step 200 every machine wrecks the
// car, which burns, flies, rests, fades and frees its slot; 290 and 315 steps
// after that every machine brings a new car into play (ids "EARLY" and
// "REUSED"). Every step prints "CAR <step> <state> <flight> <x> <z> <heading>
// <damage> <truck damage>" while the car lives, then "FREED <step>".
// "blasts" (with "map"): at step 20 every machine brings a gunman of family 0
// onto the city's east-west road and three gunmen of family 2, whom no
// player leads, 9 units east of him; one of those walks east. At step 30 a
// grenade of the first gunman's lies among the three, its fuse at 0.3 s. It
// goes off, hurts them and throws the survivors back. Every step from 20 to
// 90 prints "BLAST <step>" and, of the four in id order, "<id> <x> <z> <hit
// points> <push start>"; the step after the blast prints "SEEN <the blast's
// cell seen by this machine's slot>".
// "throw" (with "map"): at step 20 every machine brings a bomber of family 0,
// with five sticks of dynamite in the family's stock, onto the city's
// east-west road; at step 25 the host orders, as its player's clicks do, his
// second weapon and, once he holds it, a Control click on the road 8 units
// east of him. Every
// step from 20 to 120 prints "THROW <step> <sticks in flight> <sticks gone
// off> <stock> <x> <z> of the last stick"; the first stick in flight prints
// "THROWN <step>", the first gone off "BANG <step>".
// "squadthrow" (with "map" and a computer in slot 2): just before the computer
// players wake, every machine switches every family's automatic attack off,
// keeps the computer family's own units out of its squads and brings two of
// its bombers, with twenty explosives in its stock, by its safehouse, and a
// gunman of family 0 ten units from them. Nobody orders them: the computer
// player sends its bombers, and their grenades fly and go off. Every step
// from then to the end prints "SQUADTHROW <step> <grenades in flight>
// <grenades gone off> <stock> <gunman's hit points>"; the first grenade in
// flight prints "THROWN <step>", the first gone off "BANG <step>", the
// gunman's first wound "WOUNDED <step>". The host prints "SQUADTHROWER <slot 2's
// family thinks here>" once.
// "steal" (with "map"): at step 3 every machine brings a thief of family 0
// onto the road 6 units from the first car the city parked; at step 6 the
// host orders him, as its player's right click on the car does, to take it.
// Every step from 3 to the end prints "STEAL <step> <his theft state> <the
// car's family, -1 for none>", and once "STOLEN <step>" when the car is his
// family's.
// "combat" (with "map"): the city's own traffic, placed by the world's start,
// is printed at step 1 as "TRAFFIC <count> <id>/<x>/<z>/<heading>...". At
// step 3 every machine brings a bazooka unit of family 0 onto the road 12
// units from the first parked car and a gunman beside another, which it gives
// family 0, the one with the most free road ahead; at step 6 the host
// orders, as its player's clicks do, the bazooka unit to its second weapon
// and to attack the first car (Control held) and the gunman into his. Once
// the gunman sits at the wheel the host drives the car 25 units along the
// road, brakes it and orders everyone out. Every step prints
// "COMBAT <step> <target's destruction state> <its damage> <rockets in
// flight> | <boarding state> <driving> <gunman x> <z> <car x> <z>", and once
// each "FIRED", "BOARDED", "LEFT <x> <z>" and "BURNED" with their step.
// Output:
//   "STEP <step> <six synchronisation values> <world digest>" for each step the
//     host (or the replay) contributes, the digest taken once the step is done;
//   "SENT <family> <ammunition pool> <auto attack>": this machine's last orders;
//   "FINAL <step> <world digest> <pool>/<auto attack> of families 0 to 3";
//   "CITY <width> <height>" once a city has loaded, then "TOPS <buildings with a
//     generated top> <windows levels filled>"; "GAME 2" before the second
//     game of "twice"; "DRAWN <frames>" after a drawn game, the tile engine's
//     frame count;
//   "DIGEST <step> <world digest>" on every machine for every step it takes,
//     once the step's orders are executed and its contribution is sent;
//   "SEATS <step> <seats>" beside it: the world's players' set-up the step
//     reads, a letter a seat (h a person's, c a computer's) with its
//     computer level and team;
//   "LINE <step> <character> <event> <argument> <sample> <duration>" whenever
//     a character's speech line is a new one at that point;
//   "CAPOS <angle> <status>" of the capos of families 0 to 3 after "FINAL";
//   "CLIENTDIGESTS <n>" on the host after the first game: the world digests
//     its server heard from the other machines;
//   "SCRIPTS <ids>" the deterministic scripts still running at the end, and
//     "TAGS <tag>|<tag>..." the world tags the scripts defined;
//   "CHARS <step> <digest>" on every machine for every step: every character's
//     id, position, angle, state and damage; with "brawl" also "ARRIVED
//     <step> <distance walked>", "DIED <step> <id>", "FADING <step> <id>" and
//     "REMOVED <step> <id>";
//   with "war": "UNITS <step> <digest>" of every family unit's id, position,
//     damage, experience and level on every machine for every step,
//     "FORGED <step> <x> <y>" of family 1's capo at steps 40 and 120, and
//     "WAR <damage> <experience> <levels>" summed over the units every 50 steps;
//   "FAMILY <slot> <boss mode> <owned> <money> <wanted> <members> <others
//     seen>" for families 0 to 3 before "FINAL" of a "families" game;
//   "WALK <step> <family> <node> [war] <edge><+|->...": with "graph", after
//     each talk, the node each talking family's graph stands on and the
//     edges it took; "GRAPH <family> ..." the same at the end;
//   "PAUSED <step>" when the world was paused; with "ai", "ENDED <step>" when
//   every family's game had ended before the last step;
//   with "fight" (any role): a fire fight among the characters in play, three
//   shots every step fired from inside the world step, aimed as the character
//   attack aims, and "FIGHT <damage dealt> <shots> <shots this machine saw>"
//   at the end of each game; "HANDSHAKE <answered> <of>"
//   (host) when the stop handshake closed; "READY" when it closed for this
//   machine; "RESULT <code>" (0 when every stage was reached);
//   with "profile": "TEMP <names>" (host) the received highscore files in
//   profiles/temp/ at the start; "RANKING <category>:<rank>/<name>/<value>/<games>
//   ..." the ranking this machine decoded from the host's last lobby data
//   before the start (categories 0 and 4); "PLAYED <n>" the games played on
//   the map in this machine's highscore file once the game has ended;
//   with "kills": "HOLDERS <step> <type>/<value> ..." after each STEP line, the
//   record holders of families 0 and 1;
//   with "police": the clock is put at ten to five at step 1 and every step
//     prints "POLICE <step> <chief>/<work state>/<guards>/<extorts> ...
//     | <wanted levels of families 0 to 3>" on every machine;
//   with "people" (loads the business properties): "PEOPLE <civilians
//     counted> <civilians in play> <money and respect of families 0 to 3>"
//     before "FINAL";
//   with "ai": "PARKED <step> <cars>" at the step the map's pre-simulation
//   ends, "VEHICLES <cars in the city>" and "OPS <slot> <operations formed> <counter-attacks> <attack
//   orders its squads gave>" for each computer player on this machine, "HURT <hit points lost by the units of
//   families 0 to 3> <kills of families 0 to 3>", and "AI <slot> <computer player here> <pool> <bullets> <medkits>
//   <money> <soldiers away from home> <has a safehouse>" and "LEADERS <slot>
//   <capo's combat experience x 100> <buildings owned> <buildings extorted>"
//   for families 0 to 3 before "FINAL"; every step, "HOLDS <step> <family>
//   <buildings owned> | <buildings extorted>" of a family of slots 0 to 3
//   whose buildings changed (each a building index), "NEWS <step>
//   <headline>" when a headline is queued for the newspaper boys, and
//   "BOSSFELL <step> <slot> <type of his last attacker> <its family>" once
//   for each family of slots 0 to 3 whose boss fell, "GAMELOST <step> <slot>"
//   once for each of them whose game is lost, and "FIRSTHIT <step>"
//   once, with the first such step that finds a unit of those families hurt
//   or one of them with a kill.
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/core/DirectPlayNetworkImpl.h"
#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/Timer.h"
#include "engine/core/VXMath.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterProperties.h"
#include "game/objects/WeaponProperties.h"
#include "game/characters/CharacterSpeech.h"
#include "game/characters/CommandBase.h"
#include "game/sim/BuildingMessageSender.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/sim/TypeNames.h"
#include "game/units/Mafioso.h"
#include "game/sim/DataPacker.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/Message.h"
#include "game/sim/orders/OrderWriter.h"
#include "game/core/Player.h"
#include "game/core/Profile.h"
#include "game/core/ProfileStore.h"
#include "game/core/SpeechEventManager.h"
#include "game/sim/TimeStepCommandSet.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "game/units/civilians/Prospect.h"
#include "game/families/Family.h"
#include "game/units/police/ChiefOfPolice.h"
#include "game/units/Mafioso.h"
#include "game/characters/LocomotionController.h"
#include "game/units/Soldier.h"
#include "game/units/family/FamilySoldier.h"
#include "game/units/workers/NPCStoreManager.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/logic/Map.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"
#include "game/characters/Character.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/LocaleTable.h"
#include "game/core/session/SessionProtocol.h"
#include "game/map/logic/MapElement.h"
#include "game/missions/CoreScriptLibrary.h"
#include "game/missions/EventEngine.h"
#include "game/missions/EventNode.h"
#include "game/missions/MissionManager.h"
#include "game/missions/ScriptManager.h"
#include "game/objects/Dynamic.h"
#include "game/objects/Dynamite.h"
#include "game/objects/Grenade.h"
#include "game/units/soldiers/Thief.h"
#include "game/objects/Rocket.h"
#include "game/objects/Vehicle.h"
#include "game/objects/VehicleModel.h"
#include "game/sim/VehicleMessageSender.h"
#include "game/players/AIPlayer.h"
#include "game/objects/ShootBullet.h"
#include "game/map/helpers/TilePicker.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/players/WorldInputTarget.h"
#include "HouseholdStory.h"

using Clock = std::chrono::steady_clock;
using VX::Network;

namespace
{
// TARNWICK_PEER_SESSION, when set, names the session instead: each run of the
// tests names its own, so that a run elsewhere on this machine that drew the
// same port cannot find this run's host and take a seat in it.
std::string SessionName()
{
    const char* name = std::getenv("TARNWICK_PEER_SESSION");
    return name != nullptr && name[0] != 0 ? name : "tarnwick-lockstep";
}
const int kForgedPauseStep = 100;
const int kFamiliesShown = 4;

// Every event either callback heard, so that the loop-back carrier can be
// drained until nothing more moves.
int gEventsHeard = 0;
// The world digests the host's server has heard from the other machines.
int gClientDigests = 0;
// The last lobby data this machine's client heard.
std::vector<char> gLastLobby;
// The ready answers the host's server counted in the open handshake.
std::set<uint32_t> gReadyAnswers;
// The game now playing is drawn every loop.
bool gDrawFrames = false;
// The families' scenario plays in this game.
bool gFamilyScenario = false;
// "keephomes": the scenario leaves the families' first buildings alone.
bool gKeepHomes = false;
bool gPeople = false;
// "police": the chiefs of police through an evening.
bool gPolice = false;
bool gSameLocal = false;
// "seed": the game's seed this host plays with instead of the lobby's.
const char* gSeed = nullptr;
// "idle": no family orders from this machine.
bool gIdle = false;
// "disturb=draw@<step>", "disturb=move@<step>" or "disturb=seat@<step>": this
// machine alone, once its contribution of that step has gone, draws one
// number more from the characters' generator, moves the first character in
// play by 0.001 along x, or raises the first seat's computer level by one, as
// a machine that computed one step differently (or took the lobby's data in
// play) would.
std::string gDisturbance;
int gDisturbStep = -1;
std::string gRogue;
int gRogueStep = -1;
int gMaxDelay = 0;
bool gFight = false;
// "ai": the computer players' families are shown after "FINAL".
bool gShowComputers = false;
// "levels": the computer levels of the host's computer slots, in slot order.
std::vector<int> gComputerLevels;
// "armed": the shipped weapon properties are loaded.
bool gArmed = false;
// "household": the capo's household is founded in the game.
bool gHousehold = false;
HouseholdStory gHouseholdStory;
// This machine replays a recording: the orders come from it alone.
bool gReplaying = false;
int gShots = 0;
int gShotsSeen = 0;

// The fire fight of "fight": a lockstep dynamic, so its shots happen inside
// the world step on every machine alike. Shooter, target and the aim's
// scatter come from the characters' generator, as a character's attack draws
// them; whether this machine sees the target is only counted.
class FireFight : public Dynamic
{
public:
    // The families' units see the cells they stand on: a stand-in for the
    // characters' own sight, the same on every machine, so that each machine's
    // player sees the shots at its own family's units and not the others'.
    FireFight()
    {
        for (int family = 0; family < Family::kNumFamilies; ++family)
        {
            std::vector<Character*> units(gFamilies[family].GetSoldiers().begin(), gFamilies[family].GetSoldiers().end());
            if (gFamilies[family].GetCapo() != nullptr)
                units.push_back(gFamilies[family].GetCapo());
            for (Character* unit : units)
            {
                if (unit->GetCurrentElement() == nullptr)
                    continue;
                unit->GetCurrentElement()->AddViewer(family);
                mUnits.push_back(unit->GetID());
            }
        }
    }
    // The families' units; every step's first shot is at one of them.
    std::vector<int> mUnits;
    void Update() override
    {
        std::vector<Character*> living;
        for (int id : gActiveCharacterIDs)
        {
            Character* character = Character::FromID(id);
            if (character != nullptr && character->GetHitPoints() > 0)
                living.push_back(character);
        }
        if (living.size() < 2)
            return;
        for (int shot = 0; shot < 3; ++shot)
        {
            const uint32_t pick = gRandomCharacters.NextInt();
            const size_t shooterAt = pick % living.size();
            const size_t offset = 1 + (pick >> 16) % (living.size() - 1);
            Character* shooter = living[shooterAt];
            Character* target = living[(shooterAt + offset) % living.size()];
            Character* unit = mUnits.empty() ? nullptr : Character::FromID(mUnits[(pick >> 8) % mUnits.size()]);
            if (shot == 0 && unit != nullptr && unit != shooter)
                target = unit;
            VX::Vec3f from, aim;
            shooter->GetTopPos(from);
            target->GetTopPos(aim);
            // Past the target to twice its distance, scattered by 0.1 of the range.
            const float spread = from.Dist(aim) * 10.0f * 0.01f;
            const float z = (gRandomCharacters.NextFloat() - 0.5f) * 2.0f * spread;
            const float y = (gRandomCharacters.NextFloat() - 0.8f) * 0.5f * spread;
            const float x = (gRandomCharacters.NextFloat() - 0.5f) * 2.0f * spread;
            const VX::Vec3f to(2.0f * aim.x - from.x + x, 2.0f * aim.y - from.y + y, 2.0f * aim.z - from.z + z);
            ++gShots;
            const MapElement* element = target->GetCurrentElement();
            if (gHumanPlayer != nullptr && element != nullptr && element->IsVisibleTo(gHumanPlayer->GetFamilyIndex()))
                ++gShotsSeen;
            ShootBullet(shooter->GetID(), from, to, 6.0f, nullptr, target, nullptr, -1);
        }
    }
};

// The local script this machine starts with each game; empty for none.
std::string gLocalScript;
std::string gBossGraph;
// The map's set-up script, when "setup=<file>" names one.
std::string gSetupScript;
const int kTalkingFamilies = 2;
const int kTalkEvery = 20;
// The machine plays through a profile.
bool gWithProfile = false;
// Kills are credited at fixed steps.
bool gWithKills = false;
const int kKillSteps[] = {40, 60, 80, 100};

// The family's units in the order of their ids.
std::vector<Character*> UnitsOf(int family)
{
    std::vector<Character*> units;
    for (int id : gActiveCharacterIDs)
    {
        Character* character = Character::FromID(id);
        if (character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO &&
            static_cast<Mafioso*>(character)->GetFamilyIndex() == family)
            units.push_back(character);
    }
    std::sort(units.begin(), units.end(),
              [](const Character* a, const Character* b) { return a->GetID() < b->GetID(); });
    return units;
}

// The kill of the step, if it has one: the first street girl of family 0
// kills the next unit of family 1.
void CreditKill(int step)
{
    // The cast, made between the same two steps of every game: a street girl
    // of family 0 and four gunmen of family 1.
    if (step == kKillSteps[0] - 20)
    {
        const ECharacterType types[] = {STREETGIRL, GUNMAN, GUNMAN, GUNMAN, GUNMAN};
        for (int i = 0; i < 5; ++i)
        {
            Character* unit =
                g_pWorld->ActivateCharacter(types[i], nullptr, false, static_cast<ECharacterType>(-1), -1);
            if (unit != nullptr && unit->GetCharacterClass() == Character::CLASS_MAFIOSO)
                static_cast<Mafioso*>(unit)->SetFamilyIndex(i == 0 ? 0 : 1);
        }
        return;
    }
    int kill = -1;
    for (int i = 0; i < 4; ++i)
        kill = kKillSteps[i] == step ? i : kill;
    if (kill < 0)
        return;
    const Character* killer = nullptr;
    for (const Character* unit : UnitsOf(0))
    {
        if (killer == nullptr && unit->GetType() == STREETGIRL)
            killer = unit;
    }
    const std::vector<Character*> victims = UnitsOf(1);
    if (killer == nullptr || static_cast<size_t>(kill) >= victims.size())
    {
        std::printf("KILL %d missing (%d and %d units)\n", step, static_cast<int>(UnitsOf(0).size()),
                    static_cast<int>(victims.size()));
        return;
    }
    gGameStatistics.ReportKill(victims[static_cast<size_t>(kill)]->GetID(), killer->GetID());
    std::printf("KILL %d %d\n", step, killer->GetID());
}

void PrintHolders(int step)
{
    std::printf("HOLDERS %d", step);
    for (int slot = 0; slot < 2; ++slot)
    {
        std::vector<std::pair<int, int>> holders;
        gGameStatistics.GetHighscoreHolders(slot, holders);
        for (const std::pair<int, int>& holder : holders)
            std::printf(" %d:%d/%d", slot, holder.first, holder.second);
    }
    std::printf("\n");
}

// The highscore files the host has received, by name.
std::vector<std::string> ReceivedFiles()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(GetProfilesTempFolder(), error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void PrintRanking(const Game& game)
{
    std::printf("RANKING");
    for (const HallOfFameCategory& category : game.mHallOfFameResults)
    {
        if (category.category != 0 && category.category != 4)
            continue;
        for (const HallOfFameRow& row : category.rows)
            std::printf(" %d:%d/%s/%d/%d", category.category, row.rank, row.name.c_str(), row.value, row.gamesPlayed);
    }
    std::printf(" (%d categories)\n", static_cast<int>(game.mHallOfFameResults.size()));
}

void PrintGamesPlayed()
{
    if (!gWithProfile || gProfile == nullptr || gMapIniFile == nullptr)
        return;
    VX::IniFile* file = VX::IniFile::Open(gProfile->GetCurrentHiscoreFileName(), true);
    std::printf("PLAYED %d\n", file->GetIntValue(gMapIniFile->GetFileName(), "NumGamesPlayed", 0));
    VX::IniFile::Close(file);
}

bool Before(Clock::time_point deadline)
{
    return Clock::now() < deadline;
}

void Pump()
{
    VX::gNetwork->Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void PrintStep(const char* data, unsigned int size)
{
    // id, int32 step, int16 lag, six int32 values
    const unsigned int kHead = 1 + 4 + 2 + 6 * 4;
    if (size < kHead || g_pWorld == nullptr || !g_pWorld->IsInitialized())
        return;
    DataPacker in;
    in.WriteBytes(data + 1, static_cast<int>(kHead - 1));
    const int step = in.ReadInt();
    in.ReadShort();
    std::printf("STEP %d", step);
    for (int i = 0; i < 6; ++i)
        std::printf(" %d", in.ReadInt());
    std::printf(" %08x\n", g_pWorld->GetDigest());
    if (gWithKills)
        PrintHolders(step);
}

// The host's server as it is, watched: its own step contributions are printed
// with the digest of the world that made them, and the moment the stop
// handshake closes with how many participants had answered.
int WatchingServerCallback(Network::Message event, Network::Player* player, const char* data, unsigned int size)
{
    ++gEventsHeard;
    const bool gameData = event == Network::EV_GAME_DATA && data != nullptr && size >= 1;
    const bool ready = gameData && data[0] == 13;
    const bool open = gServer != nullptr && gServer->GetIntakeState() >= 0;
    if (ready && open && player != nullptr)
        gReadyAnswers.insert(player->id);
    const int participants = gServer != nullptr ? gServer->GetNumParticipants() : 0;
    if (gameData && data[0] == 0 && player != nullptr && player->id == VX::gNetwork->GetHostID())
        PrintStep(data, size);
    if (gameData && data[0] == SessionProtocol::MSG_WORLD_DIGEST && player != nullptr &&
        player->id != VX::gNetwork->GetHostID())
        ++gClientDigests;
    Server::ServerNetworkCallback(event, player, data, size);
    if (ready && open && gServer != nullptr && gServer->GetIntakeState() < 0)
        std::printf("HANDSHAKE %d %d\n", static_cast<int>(gReadyAnswers.size()), participants);
    return 0;
}

// The host's own client as it is; the lobby data it hears is kept for a replay.
int WatchingClientCallback(Network::Message event, Network::Player* player, const char* data, unsigned int size)
{
    ++gEventsHeard;
    if (event == Network::EV_GAME_DATA && data != nullptr && size >= 1 && data[0] == 6)
        gLastLobby.assign(data, data + size);
    return Game::ClientNetworkCallback(event, player, data, size);
}

// The capo's orders of the family for the k-th time: they go round eight
// kinds, taking the speech events the characters raise in turn.
void SendCapoOrders(int family, int k)
{
    Player* own = g_pWorld->GetPlayer(family);
    const Character* capo = gFamilies[family].GetCapo();
    if (own == nullptr || capo == nullptr)
        return;
    CharacterMessageSender& sender = own->GetCharacterSender();
    const int id = capo->GetID();
    // Death last: a line of its priority silences the others for good.
    const int events[] = {5, 6, 95, 32, 48, 7};
    const Character* rival = gFamilies[(family + 1) % kFamiliesShown].GetCapo();
    // Where it stands when the order is given: a capo still walking from an
    // earlier move is elsewhere by the order's step, and walks again.
    const VX::Vec2f here = capo->GetPos();
    switch (k % 8)
    {
    case 0:
        sender.SendMoveTo(id, here, k & 1);
        break;
    case 1:
        sender.SendMoveTo(id, VX::Vec2f(here.x + 3.0f, here.y), 0);
        break;
    case 2:
        sender.SendOrder(id, Character::ORDER_FACE_180 + (k / 8) % 4, 0, 0);
        break;
    case 3:
        sender.SendFloatOrder14(id, 0.25f * static_cast<float>(k % 25), 0);
        break;
    case 4:
        sender.SendTalk(id, events[(k / 8) % 6], rival != nullptr ? rival->GetID() : -1);
        break;
    case 5:
        sender.SendOrder(id, Character::ORDER_STOP, 0, 0);
        break;
    case 6:
        // An argument no character has.
        sender.SendTalk(id, events[(k / 8 + 1) % 6], 5000);
        break;
    default:
        sender.SendMoveTo(id, VX::Vec2f(std::numeric_limits<float>::quiet_NaN(), here.y), 0);
        break;
    }
}

// Capo orders are given before this step; -1 for none.
int gCapoOrdersUntil = -1;

// "clicks": right clicks of this machine's player on the ground near its capo.
bool gClicks = false;
int gClicksUntil = -1;
int gClickOrders = 0;
VX::Vec2f gCapoStart(-1.0f, -1.0f);

// One right click of the local player with its capo selected, on the ground
// a few units from where the capo stands, every other one a double click.
// Each machine first draws its local generator a different number of times:
// the scatter draws it, and only the point carried in the order may count.
void ClickNearTheCapo(int family, int k)
{
    Character* capo = gFamilies[family].GetCapo();
    if (gHumanPlayer == nullptr || gTilePicker == nullptr || capo == nullptr)
        return;
    if (gCapoStart.x < 0.0f)
        gCapoStart = capo->GetPos();
    for (int i = 0; i <= family; ++i)
        gRandomLocal.NextFloat();
    DeselectAllCharacters();
    capo->GetVisual().SetSelected(true);
    // Onwards along x, so that the capo ends up away from where it began.
    const float dx = 3.0f;
    const float dz = (k % 2 == 0) ? 2.0f : -2.0f;
    TilePickResult& pick = gTilePicker->GetResult();
    pick.Clear();
    pick.mSurfacePoint = VX::Vec3f(capo->GetPosX() + dx, 0.0f, capo->GetPosY() + dz);
    gWorldInputTarget.Clear();
    const size_t before = g_pWorld->GetMessageQueue().size();
    gHumanPlayer->OnOrderClick(&gTilePicker->GetResult(), gWorldInputTarget, k % 2 == 1);
    gClickOrders += static_cast<int>(g_pWorld->GetMessageQueue().size() - before);
}

// "hotkeys": the player's turning and bullet-type keys; see above.
bool gHotKeys = false;
int gHotKeysUntil = -1;
int gHotKeyOrders = 0;
int gHotKeyPresses = 0;
int gHotKeysNext = 4;

void PressHotKeys(int family, int k)
{
    Character* capo = gFamilies[family].GetCapo();
    if (gHumanPlayer == nullptr || capo == nullptr)
        return;
    DeselectAllCharacters();
    capo->GetVisual().SetSelected(true);
    const size_t before = g_pWorld->GetMessageQueue().size();
    gHumanPlayer->OnHotKey(gKeyBindingTable.GetCurrentKey(KeyBindingTable::CHARACTER_SET_DIRECTION_LEFT + k % 4));
    gHumanPlayer->OnHotKey(gKeyBindingTable.GetCurrentKey(KeyBindingTable::GENERAL_BULLET_TYPE));
    gHotKeyOrders += static_cast<int>(g_pWorld->GetMessageQueue().size() - before);
    ++gHotKeyPresses;
    DeselectAllCharacters();
}

// The brawl across the city; see "brawl" above.
struct Brawl
{
    bool mOn = false;
    VX::Vec2f mStart;
    int mStage = 0;
    int mDead = -1;
    int mA = -1;
    int mB = -1;
};
Brawl gBrawl;

struct Cars
{
    bool mOn = false;
    int mCar = -1;
    int mTruck = -1;
    int mFreed = -1;
};
Cars gCars;
const int kCarWreckStep = 200;

// Runs on every machine after every step, from lockstep state only.
void StepCars(int step)
{
    if (gCars.mCar < 0)
    {
        Vehicle* car = g_pWorld->ActivateVehicle(TOWNCAR, 0.0f, VX::Vec2f(25.0f, 47.0f));
        Vehicle* truck = g_pWorld->ActivateVehicle(TRUCK, 0.0f, VX::Vec2f(45.0f, 47.0f));
        if (car == nullptr || truck == nullptr)
            return;
        car->SetFamily(&gFamilies[0]);
        gCars.mCar = car->GetID();
        gCars.mTruck = truck->GetID();
        return;
    }
    Vehicle* car = gCars.mCar < static_cast<int>(gVehicles.size()) ? gVehicles[static_cast<size_t>(gCars.mCar)] : nullptr;
    Vehicle* truck = gVehicles[static_cast<size_t>(gCars.mTruck)];
    if (car != nullptr && gCars.mFreed < 0)
    {
        // Only the host drives; its orders reach every machine by the lockstep.
        if (gGame != nullptr && gGame->mLocalSlot == 0 && step < kCarWreckStep)
        {
            VehicleMessageSender& sender = g_pWorld->GetPlayer(0)->GetVehicleSender();
            sender.SendDriveKey(gCars.mCar, step <= 100 ? 2 : 3);
            if (step > 60 && step <= 100)
                sender.SendDriveKey(gCars.mCar, 1);
        }
        if (step == kCarWreckStep)
            car->TakeDamage(1000, false);
        std::printf("CAR %d %d %d %.4f %.4f %.4f %d %d\n", step, car->GetDestructionState(),
                    car->GetPhysics().mFlightState, car->GetPosition().x, car->GetPosition().y, car->GetHeading(),
                    car->GetDamage(), truck != nullptr ? truck->GetDamage() : -1);
        return;
    }
    if (gCars.mFreed < 0)
    {
        gCars.mFreed = step;
        std::printf("FREED %d\n", step);
    }
    if (step == gCars.mFreed + 290 || step == gCars.mFreed + 315)
    {
        Vehicle* next = g_pWorld->ActivateVehicle(MINI, 0.0f, VX::Vec2f(25.0f, 47.0f));
        std::printf("%s %d %d\n", step == gCars.mFreed + 290 ? "EARLY" : "REUSED", step, next != nullptr ? next->GetID() : -1);
    }
}

struct Combat
{
    bool mOn = false;
    int mTarget = -1;
    int mCar = -1;
    int mShooter = -1;
    int mDriver = -1;
    int mFired = -1;
    int mBoarded = -1;
    int mLeaveSent = -1;
    int mLeft = -1;
    int mBurned = -1;
    VX::Vec2f mLastCarPos;
    VX::Vec2f mBoardedAt;
};
Combat gCombat;
bool gCombatOn = false;
const int kCombatCastStep = 3;
const int kCombatOrderStep = 6;
const int kCombatDriveSteps = 250;
const float kCombatDriveDistance = 25.0f;

Vehicle* CombatVehicle(int id)
{
    return id >= 0 && id < static_cast<int>(gVehicles.size()) ? gVehicles[static_cast<size_t>(id)] : nullptr;
}

// How far the car may drive straight on before it leaves the map or meets
// another car in its lane.
float RoomAhead(const Vehicle& car)
{
    const float w = static_cast<float>(gMap->GetWidth()) * gMap->GetTileSize();
    const float h = static_cast<float>(gMap->GetHeight()) * gMap->GetTileSize();
    const VX::Vec2f p = car.GetPosition();
    const float dx = VX::Cos(car.GetHeading());
    const float dy = VX::Sin(car.GetHeading());
    float room = 1e9f;
    if (dx > 0.5f)
        room = w - p.x;
    else if (dx < -0.5f)
        room = p.x;
    else if (dy > 0.5f)
        room = h - p.y;
    else if (dy < -0.5f)
        room = p.y;
    for (const Vehicle* other : gVehicles)
    {
        if (other == nullptr || other == &car)
            continue;
        const float ox = other->GetPosition().x - p.x;
        const float oy = other->GetPosition().y - p.y;
        const float ahead = ox * dx + oy * dy;
        const float across = ox * dy - oy * dx;
        if (ahead > 0.0f && across < 3.0f && across > -3.0f)
            room = std::min(room, ahead);
    }
    return room;
}

// A unit of family 0 at the nearest point of road or pavement to the wished one.
Character* CombatUnit(ECharacterType type, const VX::Vec2f& wished)
{
    Character* unit = g_pWorld->ActivateCharacter(type, nullptr, false, static_cast<ECharacterType>(-1), -1);
    if (unit == nullptr || unit->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    static_cast<Mafioso*>(unit)->SetFamilyIndex(0);
    const VX::Vec2i tile = gMap->GetNearestAccesible(gMap->GetTilePos(wished), AMS_PAVEMENT | AMS_ROAD);
    const VX::Vec2f centre = gMap->TilePos2DonCoords(tile, true);
    const bool same = tile == gMap->GetTilePos(wished);
    unit->SetPos(same ? wished.x : centre.x, same ? wished.y : centre.y);
    return unit;
}

// Runs on every machine after every step, from lockstep state only.
void StepCombat(int step)
{
    const bool host = !gReplaying && gGame != nullptr && gGame->mLocalSlot == 0;
    if (step == 1)
    {
        int count = 0;
        std::string cars;
        for (const Vehicle* car : gVehicles)
        {
            if (car == nullptr)
                continue;
            ++count;
            char text[80];
            std::snprintf(text, sizeof text, " %d/%.2f/%.2f/%.4f", car->GetID(), car->GetPosition().x,
                          car->GetPosition().y, car->GetHeading());
            cars += text;
        }
        std::printf("TRAFFIC %d%s\n", count, cars.c_str());
    }
    if (step == kCombatCastStep)
    {
        std::vector<Vehicle*> parked;
        for (Vehicle* car : gVehicles)
            if (car != nullptr && car->GetFamily() == nullptr)
                parked.push_back(car);
        if (parked.size() < 2)
            return;
        // The first car with a clear stretch of road beside it, 12 units
        // along, where no other car stands near the shooter or his line.
        const float w = static_cast<float>(gMap->GetWidth()) * gMap->GetTileSize();
        const float h = static_cast<float>(gMap->GetHeight()) * gMap->GetTileSize();
        Vehicle* target = nullptr;
        VX::Vec2f stand;
        for (Vehicle* car : parked)
        {
            const VX::Vec2f t = car->GetPosition();
            for (float d : {12.0f, -12.0f})
            {
                const VX::Vec2f p(t.x + d * VX::Cos(car->GetHeading()), t.y + d * VX::Sin(car->GetHeading()));
                const VX::Vec2f middle((p.x + t.x) * 0.5f, (p.y + t.y) * 0.5f);
                bool clear = p.x > 1.0f && p.y > 1.0f && p.x < w - 1.0f && p.y < h - 1.0f;
                for (const Vehicle* other : gVehicles)
                    if (other != nullptr && other != car &&
                        (other->GetPosition().Dist(p) < 9.0f || other->GetPosition().Dist(middle) < 9.0f))
                        clear = false;
                if (clear && target == nullptr)
                {
                    target = car;
                    stand = p;
                }
            }
        }
        if (target == nullptr)
            return;
        Vehicle* mine = nullptr;
        for (Vehicle* car : parked)
            if (car != target && (mine == nullptr || RoomAhead(*car) > RoomAhead(*mine)))
                mine = car;
        gCombat.mTarget = target->GetID();
        gCombat.mCar = mine->GetID();
        Character* shooter = CombatUnit(BAZOOKAUNIT, stand);
        // Beside the car, across its length.
        const VX::Vec2f m = mine->GetPosition();
        const VX::Vec2f side(-3.5f * VX::Sin(mine->GetHeading()), 3.5f * VX::Cos(mine->GetHeading()));
        Character* driver = CombatUnit(GUNMAN, VX::Vec2f(m.x + side.x, m.y + side.y));
        if (shooter == nullptr || driver == nullptr)
            return;
        mine->SetFamily(&gFamilies[0]);
        gFamilies[0].mAmmoPools.Add(4, 20);
        // The shooter's family takes no harm: a rival gunman at his door
        // within sight of the road would otherwise shoot him before the car
        // burns, sooner or later as the orders' round trips fall.
        gFamilies[0].mInvincible = true;
        gCombat.mShooter = shooter->GetID();
        gCombat.mDriver = driver->GetID();
    }
    Vehicle* target = CombatVehicle(gCombat.mTarget);
    Vehicle* car = CombatVehicle(gCombat.mCar);
    Character* driver = Character::FromID(gCombat.mDriver);
    if (gCombat.mShooter < 0 || car == nullptr || driver == nullptr)
        return;
    Soldier* soldier = static_cast<Soldier*>(driver);
    if (host && step == kCombatOrderStep)
    {
        CharacterMessageSender& sender = g_pWorld->GetPlayer(0)->GetCharacterSender();
        // The function bar's second weapon, the bazooka, then the Control click on the car.
        sender.SendOrder(gCombat.mShooter, Soldier::ORDER_SECONDARY_ATTACK, -1, 0);
        sender.SendOrder(gCombat.mShooter, Soldier::ORDER_VEHICLE, gCombat.mTarget, 2);
        sender.SendOrder(gCombat.mDriver, Soldier::ORDER_VEHICLE, gCombat.mCar, 0);
    }
    if (gCombat.mBoarded < 0 && soldier->IsDriving())
    {
        gCombat.mBoarded = step;
        gCombat.mBoardedAt = car->GetPosition();
        std::printf("BOARDED %d\n", step);
    }
    if (host && gCombat.mBoarded >= 0 && gCombat.mLeaveSent < 0)
    {
        VehicleMessageSender& sender = g_pWorld->GetPlayer(0)->GetVehicleSender();
        const float speed = car->GetPosition().Dist(gCombat.mLastCarPos);
        // How many of the host's keys share a step follows the carrier's
        // round trips: driven until it has come far enough, not for a time.
        if (car->GetPosition().Dist(gCombat.mBoardedAt) < kCombatDriveDistance &&
            step <= gCombat.mBoarded + kCombatDriveSteps)
            sender.SendDriveKey(gCombat.mCar, 2);
        else if (speed > 0.01f)
            sender.SendDriveKey(gCombat.mCar, 3);
        else
        {
            gCombat.mLeaveSent = step;
            sender.SendAllLeave(gCombat.mCar, 0);
        }
    }
    if (gCombat.mBoarded >= 0 && gCombat.mLeft < 0 && !soldier->IsDriving())
    {
        gCombat.mLeft = step;
        std::printf("LEFT %d %.4f %.4f\n", step, driver->GetPosX(), driver->GetPosY());
    }
    gCombat.mLastCarPos = car->GetPosition();
    int rockets = 0;
    for (Dynamic* dynamic : g_pWorld->GetDeterministicDynamics())
    {
        const Rocket* rocket = dynamic_cast<const Rocket*>(dynamic);
        rockets += rocket != nullptr && !rocket->mDetonated ? 1 : 0;
    }
    if (rockets > 0 && gCombat.mFired < 0)
    {
        gCombat.mFired = step;
        std::printf("FIRED %d\n", step);
    }
    if (target != nullptr && target->GetDestructionState() >= 4 && gCombat.mBurned < 0)
    {
        gCombat.mBurned = step;
        std::printf("BURNED %d\n", step);
    }
    std::printf("COMBAT %d %d %d %d | %d %d %.4f %.4f %.4f %.4f\n", step,
                target != nullptr ? target->GetDestructionState() : -1, target != nullptr ? target->GetDamage() : -1,
                rockets, soldier->GetEnterVehicleState(), soldier->IsDriving() ? 1 : 0, driver->GetPosX(),
                driver->GetPosY(), car->GetPosition().x, car->GetPosition().y);
}

struct Steal
{
    bool mOn = false;
    int mThief = -1;
    int mCar = -1;
    int mStolen = -1;
};
Steal gSteal;
const int kStealCastStep = 3;
const int kStealOrderStep = 6;

// Runs on every machine after every step, from lockstep state only.
void StepSteal(int step)
{
    if (step == kStealCastStep)
    {
        for (Vehicle* car : gVehicles)
            if (car != nullptr && car->GetFamily() == nullptr && gSteal.mCar < 0)
                gSteal.mCar = car->GetID();
        Vehicle* car = CombatVehicle(gSteal.mCar);
        if (car == nullptr)
        {
            std::printf("STEAL no parked car\n");
            return;
        }
        const VX::Vec2f at = car->GetPosition();
        Character* thief = CombatUnit(THIEF, VX::Vec2f(at.x + 6.0f * VX::Cos(car->GetHeading()),
                                                       at.y + 6.0f * VX::Sin(car->GetHeading())));
        gSteal.mThief = thief != nullptr ? thief->GetID() : -1;
    }
    const Thief* thief = dynamic_cast<const Thief*>(Character::FromID(gSteal.mThief));
    const Vehicle* car = CombatVehicle(gSteal.mCar);
    if (thief == nullptr || car == nullptr)
        return;
    if (step == kStealOrderStep && !gReplaying && gGame != nullptr && gGame->mLocalSlot == 0)
        g_pWorld->GetPlayer(0)->GetCharacterSender().SendOrder(gSteal.mThief, Soldier::ORDER_VEHICLE, gSteal.mCar, 0);
    const int owner = car->GetFamily() != nullptr ? static_cast<int>(car->GetFamily() - gFamilies) : -1;
    if (owner == 0 && gSteal.mStolen < 0)
    {
        gSteal.mStolen = step;
        std::printf("STOLEN %d\n", step);
    }
    std::printf("STEAL %d %d %d\n", step, thief->GetStealVehicleState(), owner);
}

struct Blasts
{
    bool mOn = false;
    std::vector<int> mUnits;
    bool mSeenPrinted = false;
};
Blasts gBlasts;
const int kBlastCastStep = 20;
const int kBlastStep = 30;
const int kBlastLastStep = 90;
const VX::Vec2f kBlastPoint(34.0f, 47.0f);

// Runs on every machine after every step, from lockstep state only.
void StepBlasts(int step)
{
    if (step == kBlastCastStep)
    {
        const VX::Vec2f places[] = {VX::Vec2f(25.0f, 47.0f), VX::Vec2f(36.5f, 47.0f), VX::Vec2f(31.5f, 47.0f),
                                    VX::Vec2f(34.0f, 45.5f)};
        for (int i = 0; i < 4; ++i)
        {
            Character* unit = g_pWorld->ActivateCharacter(GUNMAN, nullptr, false, static_cast<ECharacterType>(-1), -1);
            if (unit == nullptr || unit->GetCharacterClass() != Character::CLASS_MAFIOSO)
                continue;
            static_cast<Mafioso*>(unit)->SetFamilyIndex(i == 0 ? 0 : 2);
            unit->SetPos(places[i].x, places[i].y);
            gBlasts.mUnits.push_back(unit->GetID());
        }
        if (gBlasts.mUnits.size() == 4)
        {
            Character* walker = Character::FromID(gBlasts.mUnits[3]);
            walker->MoveTo(44.0f, 45.5f, false, false, 3, 0.5f, false);
        }
    }
    if (step == kBlastStep && !gBlasts.mUnits.empty())
    {
        Grenade* grenade = new Grenade();
        grenade->mOwnerID = gBlasts.mUnits[0];
        grenade->mPosition = VX::Vec3f(kBlastPoint.x, 0.2f, kBlastPoint.y);
        grenade->mVelocity = VX::Vec3f(0.0f, 0.0f, 0.0f);
        grenade->mFuseTime = 0.3f;
        g_pWorld->AddDeterministicDynamic(grenade);
    }
    if (step < kBlastCastStep || step > kBlastLastStep)
        return;
    std::printf("BLAST %d", step);
    for (int id : gBlasts.mUnits)
    {
        const Character* unit = Character::FromID(id);
        if (unit != nullptr)
            std::printf(" %d %.4f %.4f %d %d", id, unit->GetPosX(), unit->GetPosY(), unit->GetHitPoints(),
                        unit->mPushStartTime);
    }
    std::printf("\n");
    bool pushed = false;
    for (int id : gBlasts.mUnits)
        pushed = pushed || (Character::FromID(id) != nullptr && Character::FromID(id)->mPushStartTime >= 0);
    if (pushed && !gBlasts.mSeenPrinted && gMap != nullptr && gGame != nullptr)
    {
        const MapElement* element = gMap->GetElement(kBlastPoint);
        std::printf("SEEN %d\n", element != nullptr && element->IsVisibleTo(gGame->mLocalSlot) ? 1 : 0);
        gBlasts.mSeenPrinted = true;
    }
}

struct Throw
{
    bool mOn = false;
    int mBomber = -1;
    int mThrown = -1;
    int mBang = -1;
    int mGoneOff = 0;
    bool mClicked = false;
};
Throw gThrow;
const int kThrowCastStep = 20;
const int kThrowOrderStep = 25;
const int kThrowLastStep = 120;
const VX::Vec2f kThrowFrom(25.0f, 47.0f);
const VX::Vec2f kThrowAt(33.0f, 47.0f);

// Runs on every machine after every step, from lockstep state only.
void StepThrow(int step)
{
    if (step == kThrowCastStep)
    {
        Character* unit = g_pWorld->ActivateCharacter(BOMBER, nullptr, false, static_cast<ECharacterType>(-1), -1);
        if (unit == nullptr || unit->GetCharacterClass() != Character::CLASS_MAFIOSO)
            return;
        static_cast<Mafioso*>(unit)->SetFamilyIndex(0);
        unit->SetPos(kThrowFrom.x, kThrowFrom.y);
        gFamilies[0].mAmmoPools.Add(4, 5);
        gThrow.mBomber = unit->GetID();
    }
    if (gThrow.mBomber < 0 || step < kThrowCastStep || step > kThrowLastStep)
        return;
    // The function bar's second weapon first; the click once he holds it.
    Character* bomber = Character::FromID(gThrow.mBomber);
    if (!gReplaying && gGame != nullptr && gGame->mLocalSlot == 0 && bomber != nullptr)
    {
        CharacterMessageSender& sender = g_pWorld->GetPlayer(0)->GetCharacterSender();
        if (step == kThrowOrderStep)
            sender.SendOrder(gThrow.mBomber, Soldier::ORDER_SECONDARY_ATTACK, -1, 0);
        if (step > kThrowOrderStep && !gThrow.mClicked && bomber->HasExplosiveWeapon())
        {
            gThrow.mClicked = true;
            sender.SendMoveTo(gThrow.mBomber, kThrowAt, 2);
        }
    }
    int flying = 0;
    VX::Vec3f last(0.0f, 0.0f, 0.0f);
    for (Dynamic* dynamic : g_pWorld->GetDeterministicDynamics())
        if (const Dynamite* stick = dynamic_cast<const Dynamite*>(dynamic))
        {
            if (stick->mDetonated)
                continue;
            ++flying;
            last = stick->mPosition;
        }
    // A stick leaves the world once it has gone off: the sticks paid for and
    // not in flight are the ones that went off.
    const int stock = gFamilies[0].mAmmoPools.Get(4);
    gThrow.mGoneOff = 5 - stock - flying;
    if (flying > 0 && gThrow.mThrown < 0)
    {
        gThrow.mThrown = step;
        std::printf("THROWN %d\n", step);
    }
    if (gThrow.mGoneOff > 0 && gThrow.mBang < 0)
    {
        gThrow.mBang = step;
        std::printf("BANG %d\n", step);
    }
    std::printf("THROW %d %d %d %d %.4f %.4f\n", step, flying, gThrow.mGoneOff, stock, last.x, last.z);
}

struct SquadThrow
{
    bool mOn = false;
    bool mCast = false;
    int mBombers[2] = {-1, -1};
    int mTarget = -1;
    int mThrown = -1;
    int mBang = -1;
    int mHurt = -1;
    int mStock = 0;
};
SquadThrow gSquadThrow;
const int kSquadFamily = 2;
const int kSquadStock = 20;

// Open walkable ground at the point, within a cell of it.
bool SquadSpot(const VX::Vec2f& at, VX::Vec2f& out)
{
    return gPathGrid.FindNearestWalkablePos(at.x, at.y, out) && out.Dist(at) < 1.0f;
}

// Runs on every machine after every step, from lockstep state only.
void StepSquadThrow(int step)
{
    Family& theirs = gFamilies[kSquadFamily];
    if (!gSquadThrow.mCast && step == AIPlayer::GetStartStep() - 20)
    {
        gSquadThrow.mCast = true;
        if (gGame != nullptr && gGame->mLocalSlot == 0)
            std::printf("SQUADTHROWER %d\n", dynamic_cast<AIPlayer*>(g_pWorld->GetPlayer(kSquadFamily)) != nullptr);
        for (int f = 0; f < Family::kNumFamilies; ++f)
            gFamilies[f].mAutoAttack = false;
        for (int id : gActiveCharacterIDs)
        {
            Character* character = Character::FromID(id);
            if (character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO &&
                static_cast<Mafioso*>(character)->GetFamilyIndex() == kSquadFamily)
                static_cast<Mafioso*>(character)->SetAvailableToUnitManager(false);
        }
        // The gunman nearer the door, the bombers ten units beyond him.
        const VX::Vec2f home = theirs.GetHomePosition();
        VX::Vec2f target, from;
        bool found = false;
        for (int r = 2; r <= 24 && !found; r += 2)
            for (const VX::Vec2f d : {VX::Vec2f(1, 0), VX::Vec2f(-1, 0), VX::Vec2f(0, 1), VX::Vec2f(0, -1)})
            {
                VX::Vec2f a, b;
                if (!found && SquadSpot(home + d * static_cast<float>(r), a) &&
                    SquadSpot(home + d * static_cast<float>(r + 10), b) &&
                    gMap->HasLineOfSight(VX::Vec3f(a.x, 1.5f, a.y), VX::Vec3f(b.x, 1.5f, b.y), nullptr))
                {
                    target = a;
                    from = b;
                    found = true;
                }
            }
        if (!found)
        {
            std::printf("SQUADTHROW NOSPOT\n");
            return;
        }
        for (int i = 0; i < 2; ++i)
        {
            Character* unit =
                g_pWorld->ActivateCharacter(BOMBER, nullptr, false, static_cast<ECharacterType>(-1), -1);
            if (unit == nullptr || unit->GetCharacterClass() != Character::CLASS_MAFIOSO)
                return;
            static_cast<Mafioso*>(unit)->SetFamilyIndex(kSquadFamily);
            unit->SetPos(from.x + (i - 0.5f) * 2.0f, from.y);
            gSquadThrow.mBombers[i] = unit->GetID();
        }
        Character* gunman = g_pWorld->ActivateCharacter(GUNMAN, nullptr, false, static_cast<ECharacterType>(-1), -1);
        if (gunman == nullptr || gunman->GetCharacterClass() != Character::CLASS_MAFIOSO)
            return;
        static_cast<Mafioso*>(gunman)->SetFamilyIndex(0);
        gunman->SetPos(target.x, target.y);
        gSquadThrow.mTarget = gunman->GetID();
        theirs.mAmmoPools.Add(4, kSquadStock - theirs.mAmmoPools.Get(4));
    }
    if (gSquadThrow.mTarget < 0)
        return;
    int flying = 0;
    for (Dynamic* dynamic : g_pWorld->GetDeterministicDynamics())
        if (const Grenade* grenade = dynamic_cast<const Grenade*>(dynamic))
            if (!grenade->mDetonated)
                ++flying;
    // A grenade leaves the world once it has gone off: the ones paid for
    // and not in flight are the ones that went off.
    const int stock = theirs.mAmmoPools.Get(4);
    const int goneOff = kSquadStock - stock - flying;
    const Character* gunman = Character::FromID(gSquadThrow.mTarget);
    const int hitPoints = gunman != nullptr ? gunman->GetHitPoints() : 0;
    if (flying > 0 && gSquadThrow.mThrown < 0)
    {
        gSquadThrow.mThrown = step;
        std::printf("THROWN %d\n", step);
    }
    if (goneOff > 0 && gSquadThrow.mBang < 0)
    {
        gSquadThrow.mBang = step;
        std::printf("BANG %d\n", step);
    }
    if (gunman != nullptr && hitPoints < gunman->GetMaxHitPoints() && gSquadThrow.mHurt < 0)
    {
        gSquadThrow.mHurt = step;
        std::printf("WOUNDED %d\n", step);
    }
    std::printf("SQUADTHROW %d %d %d %d %d\n", step, flying, goneOff, stock, hitPoints);
}

// The players' set-up the world step reads: who plays each seat.
std::string SeatsLine()
{
    std::string line;
    if (g_pWorld == nullptr)
        return line;
    for (const PlayerSetup& seat : g_pWorld->GetPlayerSetups())
    {
        if (!line.empty())
            line += ',';
        line += (seat.mIsComputer ? "c" : "h") + std::to_string(seat.mComputerLevel) + "/" +
                std::to_string(seat.mTeam);
    }
    return line;
}

uint32_t CharactersDigest()
{
    uint32_t value = 2166136261u;
    auto add = [&value](uint32_t word) {
        for (int i = 0; i < 4; ++i)
        {
            value ^= (word >> (8 * i)) & 0xFFu;
            value *= 16777619u;
        }
    };
    auto bits = [](float f) {
        uint32_t word = 0;
        std::memcpy(&word, &f, sizeof word);
        return word;
    };
    for (int id : gActiveCharacterIDs)
    {
        const Character* character = Character::FromID(id);
        if (character == nullptr)
            continue;
        add(static_cast<uint32_t>(id));
        add(bits(character->GetPos().x));
        add(bits(character->GetPos().y));
        add(bits(character->GetAngle()));
        add(static_cast<uint32_t>(character->GetState()));
        add(static_cast<uint32_t>(character->GetDamage()));
    }
    return value;
}

// Runs on every machine after every step, from lockstep state only.
void StepBrawl(int step)
{
    // The bouncers: a capo's death would end the game.
    auto bouncer = [](int family) -> Character* {
        for (int id : gActiveCharacterIDs)
        {
            Character* unit = Character::FromID(id);
            if (unit != nullptr && unit->GetType() == BOUNCER &&
                static_cast<Mafioso*>(unit)->GetFamilyIndex() == family)
                return unit;
        }
        return nullptr;
    };
    Character* a = gBrawl.mStage < 2 ? bouncer(0) : Character::FromID(gBrawl.mA);
    Character* b = gBrawl.mStage < 2 ? bouncer(1) : Character::FromID(gBrawl.mB);
    switch (gBrawl.mStage)
    {
    case 0:
        if (a == nullptr || b == nullptr)
            return;
        gBrawl.mStart = a->GetPos();
        // Only the host gives the order; it reaches every machine by the lockstep.
        if (gGame != nullptr && gGame->mLocalSlot == 0)
        {
            const VX::Vec2f goal(b->GetPos().x + 1.0f, b->GetPos().y);
            g_pWorld->GetPlayer(0)->GetCharacterSender().SendMoveTo(a->GetID(), goal, 1);
        }
        gBrawl.mStage = 1;
        break;
    case 1:
        if (a == nullptr || b == nullptr || a->GetPos().Dist(b->GetPos()) > 1.5f)
            return;
        std::printf("ARRIVED %d %.1f\n", step, a->GetPos().Dist(gBrawl.mStart));
        for (Character* capo : {a, b})
            capo->SetCurrentWeapon(0);
        a->AttackCharacter(b->GetID());
        gBrawl.mA = a->GetID();
        gBrawl.mB = b->GetID();
        gBrawl.mStage = 2;
        break;
    case 2:
        for (Character* capo : {a, b})
        {
            if (capo != nullptr && capo->GetHitPoints() <= 0 && capo->GetState() == ECharacterState::DYING)
            {
                gBrawl.mDead = capo->GetID();
                std::printf("DIED %d %d\n", step, gBrawl.mDead);
                gBrawl.mStage = 3;
            }
        }
        break;
    case 3:
    {
        const Character* body = Character::FromID(gBrawl.mDead);
        if (body == nullptr)
        {
            std::printf("REMOVED %d %d\n", step, gBrawl.mDead);
            gBrawl.mStage = 5;
        }
        else if (body->GetDrawnOpacity() < 1.0f)
        {
            std::printf("FADING %d %d\n", step, gBrawl.mDead);
            gBrawl.mStage = 4;
        }
        break;
    }
    case 4:
        if (Character::FromID(gBrawl.mDead) == nullptr)
        {
            std::printf("REMOVED %d %d\n", step, gBrawl.mDead);
            gBrawl.mStage = 5;
        }
        break;
    default:
        break;
    }
}
// The war of two families; see "war" above.
struct War
{
    bool mOn = false;
    int mCapo = -1;
};
War gWar;

uint32_t UnitsDigest()
{
    uint32_t value = 2166136261u;
    auto add = [&value](uint32_t word) {
        for (int i = 0; i < 4; ++i)
        {
            value ^= (word >> (8 * i)) & 0xFFu;
            value *= 16777619u;
        }
    };
    auto bits = [](float f) {
        uint32_t word = 0;
        std::memcpy(&word, &f, sizeof word);
        return word;
    };
    for (int id : gActiveCharacterIDs)
    {
        const Character* character = Character::FromID(id);
        if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
            continue;
        add(static_cast<uint32_t>(id));
        add(bits(character->GetPos().x));
        add(bits(character->GetPos().y));
        add(static_cast<uint32_t>(character->GetDamage()));
        add(bits(character->GetCombatXP()));
        add(static_cast<uint32_t>(character->GetLevel()));
    }
    return value;
}

// The family's soldiers that are not its capo, in id order, at most n.
std::vector<Character*> Fighters(int family, size_t n)
{
    std::vector<Character*> fighters;
    for (Character* unit : UnitsOf(family))
    {
        if (unit != gFamilies[family].GetCapo() && static_cast<Mafioso*>(unit)->GetMafiosoType() == Mafioso::kSoldier &&
            fighters.size() < n)
            fighters.push_back(unit);
    }
    return fighters;
}

void PrintWar();

// Runs on every machine after every step, from lockstep state only.
void StepWar(int step)
{
    if (step == 30)
    {
        const std::vector<Character*> ours = Fighters(0, 3);
        const std::vector<Character*> theirs = Fighters(1, 3);
        if (ours.empty() || theirs.empty())
            return;
        const VX::Vec2f at = ours[0]->GetPos();
        for (size_t i = 0; i < theirs.size(); ++i)
            theirs[i]->SetPos(at.x + 3.0f, at.y + static_cast<float>(i));
        for (const std::vector<Character*>* side : {&ours, &theirs})
            for (Character* unit : *side)
            {
                unit->SetCurrentWeapon(0);
                static_cast<Mafioso*>(unit)->SetWillAutoAttack(true);
            }
        for (int family = 0; family < 2; ++family)
        {
            gFamilies[family].mAutoAttack = true;
            for (int pool = 0; pool < 3; ++pool)
                gFamilies[family].mAmmoPools.Add(pool, 1000);
        }
    }
    if (step == 40)
    {
        Character* capo = gFamilies[1].GetCapo();
        gWar.mCapo = capo != nullptr ? capo->GetID() : -1;
        // Only the host forges; every machine must drop what arrives.
        if (capo != nullptr && gGame != nullptr && gGame->mLocalSlot == 0)
            g_pWorld->GetPlayer(0)->GetCharacterSender().SendMoveTo(
                capo->GetID(), VX::Vec2f(capo->GetPos().x + 20.0f, capo->GetPos().y), 1);
    }
    if (step == 40 || step == 120)
    {
        const Character* capo = Character::FromID(gWar.mCapo);
        if (capo != nullptr)
            std::printf("FORGED %d %.3f %.3f\n", step, capo->GetPos().x, capo->GetPos().y);
    }
    std::printf("UNITS %d %08x\n", step, UnitsDigest());
    if (step % 50 == 0)
        PrintWar();
}

// "familyorders": family orders given for another family's people, one
// contract, and a family dissolved; see the option's description above.
bool gFamilyOrders = false;

void PrintFamilyOrders(int step)
{
    const Character* capo = gFamilies[0].GetCapo();
    Building* owned = gFamilies[0].GetOwnedBuilding(0);
    const Business* business = owned != nullptr ? owned->GetBusiness() : nullptr;
    // A human family's office holder may hold a lieutenant's post of its
    // own; what matters is how many posts are filled, and by whose units.
    int ownLieutenants = 0;
    int foreignLieutenants = 0;
    for (int slot = 0; slot < Family::kNumCapoSottos; ++slot)
    {
        ownLieutenants += gFamilies[0].GetCapoSotto(slot) != nullptr ? 1 : 0;
        const Character* lieutenant = gFamilies[1].GetCapoSotto(slot);
        foreignLieutenants += lieutenant != nullptr && lieutenant->GetCharacterClass() == Character::CLASS_MAFIOSO &&
                                      static_cast<const Mafioso*>(lieutenant)->GetFamilyIndex() == 0
                                  ? 1
                                  : 0;
    }
    std::printf("ORDERS %d %d %d %d %d %d %d %d", step, capo != nullptr ? capo->GetID() : -1,
                capo != nullptr ? capo->GetDamage() : -1, ownLieutenants, foreignLieutenants,
                business != nullptr && business->IsDoorClosed() ? 1 : 0,
                gFamilies[1].GetMoney(), gContractStartTime);
    std::printf(" %d %d %d %d %d |", gFamilies[2].IsDissolved() ? 1 : 0, gFamilies[2].GetNumOwnedBuildings(),
                gFamilies[2].GetNumSoldiers(), capo != nullptr ? capo->GetContractMode() : -1,
                capo != nullptr ? capo->GetContractCost() : -1);
    for (int id = 0; id < 64; ++id)
    {
        if (gScriptManager.IsScriptAlive(id))
            std::printf(" %d", id);
    }
    std::printf("\n");
}

// Runs on every machine after every step, from lockstep state only; the
// orders go out only from the machine whose family gives them.
void StepFamilyOrders(int step)
{
    if (step == 10)
        gFamilies[1].AddMoney(5000, true, true);
    const bool client = gGame != nullptr && gGame->mLocalSlot == 1;
    Player* player = client ? g_pWorld->GetPlayer(1) : nullptr;
    if (step == 20 && player != nullptr)
    {
        std::vector<Character*> rivals = UnitsOf(0);
        Character* rival = nullptr;
        for (Character* unit : rivals)
        {
            if (unit != gFamilies[0].GetCapo())
                rival = unit;
        }
        const Character* capo = gFamilies[0].GetCapo();
        // Family 0's soldier promoted, family 0's capo courted, family 0's
        // door locked: all in family 1's name, as a cheating peer would.
        if (rival != nullptr)
            player->GetFamilySender().SendOrder(35, rival->GetID(), 0);
        if (capo != nullptr)
            player->GetFamilySender().SendOrder(19, 0, capo->GetID());
        if (gFamilies[0].GetOwnedBuilding(0) != nullptr)
            player->GetBuildingSender().SendOrder(gFamilies[0].GetOwnedBuilding(0)->GetId(), 111);
        // And an order addressed to family 0 itself.
        g_pWorld->QueueMessage(new Message(Message::KIND_FAMILY, 0, 1,
                                           OrderWriter(35, "i").Int(rival != nullptr ? rival->GetID() : 0).Take()),
                               false);
    }
    // One contract on family 0's capo, with a task force of two that waits
    // far longer than the game lasts.
    if (step == 30 && player != nullptr && gFamilies[0].GetCapo() != nullptr)
        player->GetFamilySender().SendSetContract(gFamilies[0].GetCapo()->GetID(), 1000, 100000, 2);
    // The computer's family loses and is dissolved on every machine.
    if (step == 60)
        gFamilies[2].EndGame(false, "lost");
    PrintFamilyOrders(step);
}

// "bargain": the arms dealer's bargain and shop; see the option's
// description above.
bool gBargain = false;

// Puts a unit of the scenario where the scenario needs it. A unit keeping an
// office (the standard start sends the boss and a gunman in to wait) leaves
// it first, as he would on walking out.
void PlaceUnit(Character* unit, const VX::Vec2f& at)
{
    Mafioso* mafioso = dynamic_cast<Mafioso*>(unit);
    if (mafioso != nullptr)
        mafioso->LeaveWorkPlace();
    unit->SetPos(at.x, at.y);
    unit->CancelOrders(true);
}

Building* ArmsDealer()
{
    for (Building* building : gBuildings)
    {
        const Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        if (business != nullptr && business->GetBusinessKind() == EBusinessKind::ARMSDEALER)
            return building;
    }
    return nullptr;
}

// Walkable floor of the shop within the talk range of the point, the same on
// every machine.
bool SpotBeside(const Building* shop, const VX::Vec2f& at, float side, VX::Vec2f* spot)
{
    const float offsets[][2] = {{side, 0.0f}, {-side, 0.0f}, {0.0f, side}, {0.0f, -side}};
    for (const auto& offset : offsets)
    {
        const VX::Vec2f p(at.x + offset[0], at.y + offset[1]);
        const MapElement* element = gMap != nullptr ? gMap->GetElement(p) : nullptr;
        if (element != nullptr && element->mBuilding == shop && !shop->IsPointOutside(p) &&
            gPathGrid.IsCellWalkable(WorldToPathCell(p)))
        {
            *spot = p;
            return true;
        }
    }
    return false;
}

void StepBargain(int step)
{
    Building* shop = ArmsDealer();
    Character* dealer = shop != nullptr && shop->GetBusiness() != nullptr ? shop->GetBusiness()->GetStoreManager()
                                                                          : nullptr;
    Character* capo = gFamilies[1].GetCapo();
    Character* gunman = nullptr;
    for (Character* unit : UnitsOf(1))
        if (gunman == nullptr && unit->GetType() == GUNMAN)
            gunman = unit;
    if (step == 10)
        gFamilies[1].AddMoney(10000, true, true);
    if (step == 20 && shop != nullptr && dealer != nullptr && capo != nullptr && gunman != nullptr)
    {
        VX::Vec2f near, beside;
        if (SpotBeside(shop, dealer->GetPos(), 1.9f, &near) && SpotBeside(shop, dealer->GetPos(), 2.5f, &beside))
        {
            PlaceUnit(capo, near);
            PlaceUnit(gunman, beside);
        }
    }
    const bool client = gGame != nullptr && gGame->mLocalSlot == 1;
    Player* player = client ? g_pWorld->GetPlayer(1) : nullptr;
    if (player != nullptr && dealer != nullptr && capo != nullptr)
    {
        CharacterMessageSender& sender = player->GetCharacterSender();
        if (step == 25 || step == 45)
            sender.SendOrder(capo->GetID(), 1, dealer->GetID(), 0);
        if (step == 35)
            sender.SendDialogOrder(FamilySoldier::ORDER_STORE_MANAGER_ANSWER, dealer->GetID(), capo->GetID(), 2);
        if (step == 50)
            sender.SendDialogOrder(FamilySoldier::ORDER_STORE_MANAGER_ANSWER, dealer->GetID(), capo->GetID(), 1);
        if (step == 60 && gunman != nullptr)
            sender.SendOrder(gunman->GetID(), 1, dealer->GetID(), 0);
        if (step == 65 && gunman != nullptr)
            sender.SendBuyWeapon(gunman->GetID(), gunman->GetCurrentWeaponIndex() + 1);
    }
    const NPCStoreManager* manager = dynamic_cast<const NPCStoreManager*>(dealer);
    std::printf("BARGAIN %d %d %d %d %d %d %d %d\n", step, dealer != nullptr ? dealer->GetID() : -1,
                manager != nullptr && manager->IsTalking() ? 1 : 0,
                shop != nullptr && shop->GetExtortioner() != nullptr ? shop->GetExtortioner()->mIndex : -1,
                shop != nullptr && shop->GetOwner() != nullptr ? shop->GetOwner()->mIndex : -1,
                gunman != nullptr ? gunman->GetID() : -1, gunman != nullptr ? gunman->GetCurrentWeaponIndex() : -1,
                gFamilies[1].GetMoney());
}

void PrintWar()
{
    int damage = 0;
    float experience = 0.0f;
    int levels = 0;
    for (int family = 0; family < 2; ++family)
        for (const Character* unit : UnitsOf(family))
        {
            damage += unit->GetDamage();
            experience += unit->GetCombatXP();
            levels += unit->GetLevel();
        }
    std::printf("WAR %d %.0f %d\n", damage, experience, levels);
}

// "garrison": a shop taken, fortified and a safehouse taken over by the
// family's goon; see the option's description above.
bool gGarrison = false;

// The first shop in building order with a store manager to talk to, no
// hoodlum holding it (whose gang would refuse to share) and fortify spots on
// its floor plan, nobody's but family 1's.
Building* FirstShopToTake()
{
    for (Building* building : gBuildings)
    {
        Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        if (business != nullptr && business->GetBusinessKind() != EBusinessKind::SAFEHOUSE &&
            business->GetStoreManager() != nullptr && business->GetStoreManager()->GetType() == NPCSTOREMANAGER &&
            business->GetHoodlum() == nullptr && business->GetNumFortifySpots() > 0 &&
            (building->GetOwner() == nullptr || building->GetOwner()->mIndex == 1))
            return building;
    }
    return nullptr;
}

// The first safehouse the unit would take over with the fortify order, in
// building order: the same on every machine.
Building* SafehouseToTake(Character* goon)
{
    for (Building* building : gBuildings)
    {
        Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        int command = -1;
        if (business != nullptr && business->GetBusinessKind() == EBusinessKind::SAFEHOUSE && goon != nullptr &&
            building->GetOwner() != &gFamilies[1] && goon->QueryBusinessCommand(1, business, 7, &command) &&
            command == 5)
            return building;
    }
    return nullptr;
}

void StepGarrison(int step)
{
    static int shopId = -1;
    static int safehouseId = -1;
    if (step <= 1)
        shopId = safehouseId = -1;
    Building* shop = shopId >= 0 ? gBuildings[static_cast<size_t>(shopId)] : FirstShopToTake();
    if (shop != nullptr)
        shopId = shop->GetId();
    Business* business = shop != nullptr ? shop->GetBusiness() : nullptr;
    Character* manager = business != nullptr ? business->GetStoreManager() : nullptr;
    Character* capo = gFamilies[1].GetCapo();
    Soldier* gunman = nullptr;
    for (Character* unit : UnitsOf(1))
        if (gunman == nullptr && unit->GetType() == GUNMAN)
            gunman = static_cast<Soldier*>(unit);
    if (step == 10)
        gFamilies[1].AddMoney(10000, true, true);
    if (step == 20 && shop != nullptr && manager != nullptr && capo != nullptr && gunman != nullptr)
    {
        VX::Vec2f near, beside;
        if (SpotBeside(shop, manager->GetPos(), 1.9f, &near) && SpotBeside(shop, manager->GetPos(), 2.5f, &beside))
        {
            PlaceUnit(capo, near);
            PlaceUnit(gunman, beside);
        }
    }
    Building* safehouse = safehouseId >= 0 ? gBuildings[static_cast<size_t>(safehouseId)] : nullptr;
    if (step == 78)
    {
        // The first rival safehouse in building order: its people, waiting
        // inside since the start, step out to its door and leave it unkept.
        for (Building* building : gBuildings)
        {
            const Business* home = building != nullptr ? building->GetBusiness() : nullptr;
            Family* owner = building != nullptr ? building->GetOwner() : nullptr;
            if (home == nullptr || home->GetBusinessKind() != EBusinessKind::SAFEHOUSE || owner == nullptr ||
                owner == &gFamilies[1])
                continue;
            VX::Vec2f door;
            building->GetDoorPosition(door);
            for (Character* unit : UnitsOf(owner->mIndex))
            {
                const MapElement* cell = gMap != nullptr ? gMap->GetElement(unit->GetPos()) : nullptr;
                if (cell != nullptr && cell->mBuilding == building)
                    PlaceUnit(unit, door);
            }
            break;
        }
    }
    if (step == 80 && capo != nullptr)
    {
        safehouse = SafehouseToTake(capo);
        if (safehouse != nullptr)
        {
            safehouseId = safehouse->GetId();
            VX::Vec2f door;
            safehouse->GetDoorPosition(door);
            PlaceUnit(capo, door);
        }
    }
    const bool client = gGame != nullptr && gGame->mLocalSlot == 1;
    Player* player = client ? g_pWorld->GetPlayer(1) : nullptr;
    if (player != nullptr && capo != nullptr)
    {
        CharacterMessageSender& sender = player->GetCharacterSender();
        if (manager != nullptr && (step == 25 || step == 45))
            sender.SendOrder(capo->GetID(), 1, manager->GetID(), 0);
        if (manager != nullptr && step == 35)
            sender.SendDialogOrder(FamilySoldier::ORDER_STORE_MANAGER_ANSWER, manager->GetID(), capo->GetID(), 2);
        if (manager != nullptr && step == 50)
            sender.SendDialogOrder(FamilySoldier::ORDER_STORE_MANAGER_ANSWER, manager->GetID(), capo->GetID(), 1);
        if (step == 60 && gunman != nullptr && shop != nullptr)
            sender.SendOrder(gunman->GetID(), 7, shop->GetId(), 1);
        if (step == 85 && safehouse != nullptr)
            sender.SendOrder(capo->GetID(), 7, safehouse->GetId(), 1);
    }
    const Business* fortified = gunman != nullptr ? gunman->GetFortifyBusiness() : nullptr;
    const Business* home = safehouse != nullptr ? safehouse->GetBusiness() : nullptr;
    std::printf("GARRISON %d %d %d %d %d %d %d %d %d %d\n", step,
                shop != nullptr && shop->GetExtortioner() != nullptr ? shop->GetExtortioner()->mIndex : -1,
                shop != nullptr && shop->GetOwner() != nullptr ? shop->GetOwner()->mIndex : -1,
                gunman != nullptr && gunman->IsFortified() ? 1 : 0,
                fortified != nullptr && fortified->GetBuilding() != nullptr ? fortified->GetBuilding()->GetId() : -1,
                business != nullptr ? business->GetNumFortified() : -1, safehouseId,
                safehouse != nullptr && safehouse->GetOwner() != nullptr ? safehouse->GetOwner()->mIndex : -1,
                home != nullptr && home->GetStoreManager() != nullptr ? home->GetStoreManager()->GetID() : -1,
                home != nullptr && home->HasGoonArrived() ? 1 : 0);
    // The computer families' guards: who holds a fortify spot, who sits
    // fortified on it, and who walks inside the family's own buildings
    // without one (a patrol between the guard posts).
    for (int f = 2; f < 4; ++f)
    {
        int holders = 0, fortifiedUnits = 0, walking = 0;
        for (Character* unit : UnitsOf(f))
        {
            const Mafioso* mafioso = static_cast<const Mafioso*>(unit);
            const Soldier* soldier =
                mafioso->GetMafiosoType() == Mafioso::kSoldier ? static_cast<const Soldier*>(mafioso) : nullptr;
            if (soldier == nullptr)
                continue;
            holders += soldier->GetFortifyBusiness() != nullptr ? 1 : 0;
            fortifiedUnits += soldier->IsFortified() ? 1 : 0;
            const MapElement* cell = soldier->GetCurrentElement();
            if (soldier->GetFortifyBusiness() == nullptr && cell != nullptr && cell->mBuilding != nullptr &&
                cell->mBuilding->GetOwner() == &gFamilies[f] && !soldier->GetLocomotion()->IsStopped())
                ++walking;
        }
        std::printf("GUARD %d %d %d %d %d\n", step, f, holders, fortifiedUnits, walking);
    }
}

// "rally": a recruit hired at a restaurant's table runs to its rally point;
// see the option's description above.
bool gRally = false;

void StepRally(int step)
{
    static int restaurantId = -1, prospectId = -1, recruitId = -1;
    static std::vector<int> gunmenBefore;
    if (step <= 1)
    {
        restaurantId = prospectId = recruitId = -1;
        gunmenBefore.clear();
    }
    Character* capo = gFamilies[1].GetCapo();
    if (step == 10)
    {
        for (Building* building : gBuildings)
        {
            const Business* business = building != nullptr ? building->GetBusiness() : nullptr;
            if (restaurantId < 0 && business != nullptr && business->GetBusinessKind() == EBusinessKind::RESTAURANT &&
                building->GetOwner() == nullptr)
                restaurantId = building->GetId();
        }
        Building* restaurant = restaurantId >= 0 ? gBuildings[static_cast<size_t>(restaurantId)] : nullptr;
        if (restaurant != nullptr && capo != nullptr)
        {
            restaurant->SetOwner(&gFamilies[1]);
            gFamilies[1].AddMoney(10000, true, true);
            VX::Vec2f seat, beside;
            if (gPathGrid.FindNearestWalkablePos(restaurant->LocalToWorld(VX::Vec2f(4.0f, 12.0f)).x,
                                                 restaurant->LocalToWorld(VX::Vec2f(4.0f, 12.0f)).y, seat) &&
                gPathGrid.FindNearestWalkablePos(restaurant->LocalToWorld(VX::Vec2f(6.0f, 12.0f)).x,
                                                 restaurant->LocalToWorld(VX::Vec2f(6.0f, 12.0f)).y, beside))
            {
                Character* man = g_pWorld->ActivateCharacter(PROSPECT, restaurant->GetBusiness(), false, GUNMAN, -1);
                if (man != nullptr)
                {
                    man->SetPos(seat.x, seat.y);
                    prospectId = man->GetID();
                }
                PlaceUnit(capo, beside);
            }
        }
        for (Character* unit : UnitsOf(1))
            if (unit->GetType() == GUNMAN)
                gunmenBefore.push_back(unit->GetID());
    }
    Building* restaurant = restaurantId >= 0 ? gBuildings[static_cast<size_t>(restaurantId)] : nullptr;
    Business* business = restaurant != nullptr ? restaurant->GetBusiness() : nullptr;
    const Prospect* man = dynamic_cast<const Prospect*>(prospectId >= 0 ? Character::FromID(prospectId) : nullptr);
    if (recruitId < 0 && step > 40)
        for (Character* unit : UnitsOf(1))
            if (unit->GetType() == GUNMAN &&
                std::find(gunmenBefore.begin(), gunmenBefore.end(), unit->GetID()) == gunmenBefore.end())
                recruitId = unit->GetID();
    const bool client = gGame != nullptr && gGame->mLocalSlot == 1;
    Player* player = client ? g_pWorld->GetPlayer(1) : nullptr;
    if (player != nullptr && restaurant != nullptr)
    {
        if (step == 30)
        {
            VX::Vec2f door;
            restaurant->GetDoorPosition(door);
            VX::Vec2f street;
            const VX::Vec2f out = restaurant->LocalToWorld(VX::Vec2f(5.0f, 17.0f));
            if (gPathGrid.FindNearestWalkablePos(out.x, out.y, street))
                player->GetBuildingSender().SendRallyPoint(restaurant->GetId(), street.x, street.y, false);
        }
        if (step == 40 && capo != nullptr && man != nullptr)
            player->GetCharacterSender().SendOrder(capo->GetID(), 1, man->GetID(), 0);
    }
    const Character* recruit = recruitId >= 0 ? Character::FromID(recruitId) : nullptr;
    VX::Vec2f rally(-1.0f, -1.0f);
    if (business != nullptr)
        business->GetRallyPoint(rally, false);
    auto hundredths = [](float v) { return static_cast<int>(std::lround(v * 100.0f)); };
    std::printf("RALLY %d %d %d %d %d %d %d\n", step, man != nullptr ? man->GetRecruitBuildingID() : -1, recruitId,
                recruit != nullptr ? hundredths(recruit->GetPos().x) : -1,
                recruit != nullptr ? hundredths(recruit->GetPos().y) : -1, hundredths(rally.x), hundredths(rally.y));
}

// "airecruit": a computer family's recruit heads for its safehouse's rally
// point; see the option's description above.
bool gComputerRecruit = false;

void StepComputerRecruit(int step)
{
    static int recruitId = -1;
    static std::vector<int> before;
    Family& family = gFamilies[2];
    if (step <= 1)
    {
        recruitId = -1;
        before.clear();
    }
    if (step <= 10 && before.empty())
        for (Character* unit : UnitsOf(2))
            before.push_back(unit->GetID());
    const bool host = !gReplaying && gGame != nullptr && gGame->mLocalSlot == 0;
    Player* computer = host ? g_pWorld->GetPlayer(2) : nullptr;
    if (step == 10 && computer != nullptr)
        computer->GetFamilySender().SendAIOrder(0, 0, GUNMAN, 0, 0, 0, 0.0f);
    if (recruitId < 0 && step > 10)
        for (Character* unit : UnitsOf(2))
            if (std::find(before.begin(), before.end(), unit->GetID()) == before.end())
                recruitId = unit->GetID();
    const Mafioso* recruit = dynamic_cast<const Mafioso*>(recruitId >= 0 ? Character::FromID(recruitId) : nullptr);
    const Building* safehouse = family.GetSafehouse();
    const Business* business = safehouse != nullptr ? safehouse->GetBusiness() : nullptr;
    VX::Vec2f front(-0.01f, -0.01f), back(-0.01f, -0.01f), heading(-0.01f, -0.01f);
    if (business != nullptr)
    {
        business->GetRallyPoint(front, false);
        business->GetRallyPoint(back, true);
    }
    if (recruit != nullptr)
        heading = recruit->GetRecruitPoint();
    auto hundredths = [](float v) { return static_cast<int>(std::lround(v * 100.0f)); };
    std::printf("AIRECRUIT %d %d %d %d %d %d %d %d %d %d\n", step, recruitId,
                recruit != nullptr ? hundredths(recruit->GetPos().x) : -1,
                recruit != nullptr ? hundredths(recruit->GetPos().y) : -1, hundredths(heading.x),
                hundredths(heading.y), hundredths(front.x), hundredths(front.y), hundredths(back.x),
                hundredths(back.y));
}

// What the families do at the step about to run; the same on every machine,
// as an order executed in that step would be.
void PlayFamilyScenario(int step)
{
    const int families = std::min<int>(4, static_cast<int>(g_pWorld->GetPlayers().size()));
    if (step == 20)
    {
        // Each family takes the first building from its own place in building
        // order that nobody holds (it keeps it only while one of its own is
        // inside), and one of the next family's units walks into the family's
        // first building, its safehouse, and stays.
        for (int f = 0; f < families; ++f)
        {
            const int count = static_cast<int>(gBuildings.size());
            if (count == 0)
                continue;
            for (int i = 0; i < count; ++i)
            {
                Building* building = gBuildings[static_cast<size_t>((f * 3 + 1 + i) % count)];
                if (building->GetOwner() == nullptr && building->GetExtortioner() == nullptr)
                {
                    building->SetOwner(&gFamilies[f]);
                    break;
                }
            }
            if (gKeepHomes)
                continue;
            const std::vector<Character*> next = UnitsOf((f + 1) % families);
            Character* guest = next.empty() ? nullptr : next.front();
            Building* home = gFamilies[f].GetOwnedBuilding(0);
            if (guest != nullptr && home != nullptr)
            {
                VX::Vec2i tile;
                home->LocalTileToWorldTile(tile, VX::Vec2i(0, 0));
                guest->SetPos(tile.x * 5.0f + 2.5f, tile.y * 5.0f + 2.5f);
                guest->CancelOrders(true);
            }
        }
    }
    if (step == 40)
    {
        // Two families come under an overlord, their units with them.
        for (int f = 0; f < 2 && f < families; ++f)
        {
            gFamilies[f].SetBossMode(1);
            for (Character* unit : UnitsOf(f))
                if (unit != gFamilies[f].GetCapo())
                    static_cast<Mafioso*>(unit)->SetNPCBossControlled(true);
            // The family sees its own units where they stand.
            for (Character* unit : UnitsOf(f))
                gFamilies[f].AddVisibleCharacter(unit);
        }
    }
    if (step % 25 == 0 && step > 0)
    {
        for (int f = 0; f < families; ++f)
            gFamilies[f].AddMoney(100 * (f + 1), (step / 25) % 2 == 0, false);
        gFamilies[(step / 25) % families].AddWantedLevel(60);
    }
    if (step == 150)
    {
        // The overlords are gone: their units join, stay or leave by the draw.
        for (int f = 0; f < 2 && f < families; ++f)
            gFamilies[f].SetBossMode(0);
    }
    if (step == 220 && families > 3)
    {
        Building* lost = gFamilies[3].GetOwnedBuilding(gFamilies[3].GetNumOwnedBuildings() - 1);
        if (lost != nullptr && !gKeepHomes)
        {
            gFamilies[3].RemoveBuilding(lost);
            lost->SetOwner(nullptr);
        }
        gFamilies[2].UseMoney(250, false);
    }
}

// The hit points the units in play of families 0 to 3 have lost, by family.
void HurtOfFamilies(int (&damage)[kFamiliesShown])
{
    for (int id : gActiveCharacterIDs)
    {
        const Character* character = Character::FromID(id);
        if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
            continue;
        const int f = static_cast<const Mafioso*>(character)->GetFamilyIndex();
        if (f >= 0 && f < kFamiliesShown)
            damage[f] += character->GetDamage();
    }
}

// "FIRSTHIT <step>" once, with the step of the first "DIGEST" line that
// finds a unit of families 0 to 3 hurt or one of those families with a kill.
void WatchFirstHit(int step)
{
    static bool seen = false;
    if (seen)
        return;
    int damage[kFamiliesShown] = {};
    HurtOfFamilies(damage);
    for (int f = 0; f < kFamiliesShown && !seen; ++f)
        seen = damage[f] > 0 || gFamilies[f].GetKillCount() > 0;
    if (seen)
        std::printf("FIRSTHIT %d\n", step);
}

// "BOSSFELL <step> <slot> <type of the last to hit him> <its family>" once
// for each family of slots 0 to 3 whose boss stood in play and then fell (no
// hit points left, or no boss any more); "-" and -1 when nobody hit him.
// "GAMELOST <step> <slot>" once for each of those families whose game is
// lost (its boss fell, or it lost its main safehouse for too long).
void WatchBossesFall(int step)
{
    static bool stood[kFamiliesShown] = {};
    static bool fell[kFamiliesShown] = {};
    static int attacker[kFamiliesShown] = {-1, -1, -1, -1};
    static bool lost[kFamiliesShown] = {};
    for (int f = 0; f < kFamiliesShown; ++f)
    {
        if (!lost[f] && gFamilies[f].GetResult() == 1)
        {
            lost[f] = true;
            std::printf("GAMELOST %d %d\n", step, f);
        }
        const Character* capo = gFamilies[f].GetCapo();
        const bool standing = capo != nullptr && capo->GetHitPoints() > 0;
        if (capo != nullptr && capo->GetAttackerID() >= 0)
            attacker[f] = capo->GetAttackerID();
        if (standing)
            stood[f] = true;
        else if (stood[f] && !fell[f])
        {
            fell[f] = true;
            const Character* by = attacker[f] >= 0 ? Character::FromID(attacker[f]) : nullptr;
            int family = -1;
            if (by != nullptr && by->GetCharacterClass() == Character::CLASS_MAFIOSO)
                family = static_cast<const Mafioso*>(by)->GetFamilyIndex();
            std::printf("BOSSFELL %d %d %s %d\n", step, f, by != nullptr ? GetCharacterTypeName(by->GetType()) : "-",
                        family);
        }
    }
}

// The buildings each family of slots 0 to 3 owns and extorts, by index,
// printed whenever they change.
void PrintHoldings(int step)
{
    static std::string shown[kFamiliesShown];
    for (int f = 0; f < kFamiliesShown; ++f)
    {
        std::string now;
        for (const Building* building : gFamilies[f].mOwnedBuildings)
            now += " " + std::to_string(building->GetId());
        now += " |";
        for (const Building* building : gFamilies[f].mExtortedBuildings)
            now += " " + std::to_string(building->GetId());
        if (now == shown[f])
            continue;
        shown[f] = now;
        std::printf("HOLDS %d %d%s\n", step, f, now.c_str());
    }
}

// The headlines queued for the newspaper boys this step: a store manager who
// agrees to pay a family queues one, whether or not his line is heard (the
// speech pools and chances can keep a line silent).
void PrintNewHeadlines(int step)
{
    static std::set<std::pair<int, int>> queued;
    std::set<std::pair<int, int>> now;
    for (const NewspaperBoy::Headline& headline : NewspaperBoy::GetHeadlines())
    {
        now.insert(std::make_pair(headline.mHeadline, headline.mExpiry));
        if (queued.count(std::make_pair(headline.mHeadline, headline.mExpiry)) == 0)
            std::printf("NEWS %d %d\n", step, headline.mHeadline);
    }
    queued = now;
}

// Each family of slots 0 to 3: whether this machine holds a computer player
// for it, its ammunition pool, its normal bullets and medkits, its money, and
// how many of its soldiers stand more than 20 from home.
// The cars in the city, parked or driven.
int CountVehicles()
{
    int vehicles = 0;
    for (const Vehicle* vehicle : gVehicles)
        vehicles += vehicle != nullptr ? 1 : 0;
    return vehicles;
}

void PrintComputers()
{
    for (int f = 0; f < kFamiliesShown; ++f)
    {
        const Family& family = gFamilies[f];
        const bool thinking = dynamic_cast<AIPlayer*>(g_pWorld->GetPlayer(f)) != nullptr;
        int away = 0;
        for (const Character* soldier : family.GetSoldiers())
        {
            if (soldier != nullptr && soldier->GetPos().Dist(family.GetHomePosition()) > 20.0f)
                ++away;
        }
        std::printf("AI %d %d %d %d %d %d %d %d\n", f, thinking ? 1 : 0, family.GetCurrentAmmoPool(),
                    family.mAmmoPools.Get(0), family.mAmmoPools.Get(3), family.GetMoney(), away,
                    family.GetSafehouse() != nullptr ? 1 : 0);
    }
    // The leaders' experience and the family's buildings.
    for (int f = 0; f < kFamiliesShown; ++f)
    {
        const Family& family = gFamilies[f];
        const Character* capo = family.GetCapo();
        std::printf("LEADERS %d %d %d %d\n", f, capo != nullptr ? static_cast<int>(capo->GetCombatXP() * 100.0f) : -1,
                    family.GetNumOwnedBuildings(), static_cast<int>(family.mExtortedBuildings.size()));
    }
    // What the computer players here have fought, and the hit points every
    // family's units have lost (the units still in play).
    for (int f = 0; f < kFamiliesShown; ++f)
    {
        AIPlayer* computer = dynamic_cast<AIPlayer*>(g_pWorld->GetPlayer(f));
        if (computer != nullptr)
            std::printf("OPS %d %d %d %d\n", f, computer->GetAttackManager().GetOperationsFormed(),
                        computer->GetDefenceManager().GetCounterAttacksLaunched(), computer->GetAttackOrders());
    }
    std::printf("VEHICLES %d\n", CountVehicles());
    int damage[kFamiliesShown] = {};
    HurtOfFamilies(damage);
    std::printf("HURT");
    for (int f = 0; f < kFamiliesShown; ++f)
        std::printf(" %d", damage[f]);
    for (int f = 0; f < kFamiliesShown; ++f)
        std::printf(" %d", gFamilies[f].GetKillCount());
    std::printf("\n");
}

// The city's people: the civilians the class counts and those in play.
void PrintPeople()
{
    int inPlay = 0;
    for (int id : gActiveCharacterIDs)
    {
        const Character* character = Character::FromID(id);
        if (character != nullptr && character->GetCharacterClass() == Character::CLASS_CIVILIAN)
            ++inPlay;
    }
    std::printf("PEOPLE %d %d", gNumCivilians, inPlay);
    for (int f = 0; f < 4; ++f)
        std::printf(" %d/%d", gFamilies[f].GetMoney(), gFamilies[f].GetRespect());
    std::printf("\n");
}

void PrintFamilies()
{
    for (int f = 0; f < 4; ++f)
    {
        const Family& family = gFamilies[f];
        int others = 0;
        for (const auto& seen : family.mVisibleCharacterIds)
        {
            const Character* character = Character::FromID(seen.first);
            if (character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO &&
                static_cast<const Mafioso*>(character)->GetFamilyIndex() != f)
                ++others;
        }
        std::printf("FAMILY %d %d %d %d %d %d %d\n", f, family.GetBossMode(), family.GetNumOwnedBuildings(),
                    family.GetMoney(), family.GetWantedLevel(), static_cast<int>(family.mMemberIds.size()), others);
    }
}

// The evening comes at once; then the chiefs and the families' wanted levels,
// as every machine sees them after the step.
void WatchThePolice(int step)
{
    if (step == 1)
        gGameTime.SetHourOfDay(16.0f + 50.0f / 60.0f);
    std::printf("POLICE %d", step);
    for (int id : gActiveCharacterIDs)
    {
        ChiefOfPolice* chief = ChiefOfPolice::AsChief(Character::FromID(id));
        if (chief != nullptr)
            std::printf(" %d/%d/%d/%d", id, static_cast<int>(chief->GetCopWorkState()),
                        static_cast<int>(chief->GetBodyguardIDs().size()), chief->Extorts() ? 1 : 0);
    }
    std::printf(" |");
    for (int f = 0; f < kFamiliesShown; ++f)
        std::printf(" %d", gFamilies[f].GetWantedLevel());
    std::printf("\n");
}

// The speech line each character was last seen with: (event, start time).
std::map<int, std::pair<int, int>> gLinesSeen;

// After each step's contribution has gone: what the game itself notes, then
// the digest and the new lines, on every machine alike.
void NoteStepSent()
{
    if (gGame != nullptr)
        gGame->SetCommandSetTime();
    const int step = gGameTime.GetStep();
    // Given in the step, as a computer player gives its orders: every fifth
    // step, however many steps a loop of the game takes.
    if (gGame != nullptr && step < gCapoOrdersUntil && step % 5 == 0)
        SendCapoOrders(gGame->mLocalSlot, step / 5);
    if (gClicks && gGame != nullptr && step < gClicksUntil && step % 7 == 3)
        ClickNearTheCapo(gGame->mLocalSlot, step / 7);
    if (gHotKeys && step == 2)
        for (Family& family : gFamilies)
            for (int grade = 0; grade < 3; ++grade)
                family.mAmmoPools.Add(grade, 200);
    // A press once the last one's grade change has run (the orders run a
    // command delay after they are given, and the delay follows the
    // machines' lag), and at most one every nine steps.
    if (gHotKeys && gGame != nullptr && step < gHotKeysUntil && step >= gHotKeysNext &&
        gFamilies[gGame->mLocalSlot].GetCurrentAmmoPool() == gHotKeyPresses % 3)
    {
        PressHotKeys(gGame->mLocalSlot, gHotKeyPresses);
        gHotKeysNext = step + 9;
    }
    if (gBrawl.mOn)
        StepBrawl(step);
    if (gWar.mOn)
        StepWar(step);
    if (gFamilyOrders)
        StepFamilyOrders(step);
    if (gBargain)
        StepBargain(step);
    if (gGarrison)
        StepGarrison(step);
    if (gRally)
        StepRally(step);
    if (gComputerRecruit)
        StepComputerRecruit(step);
    if (gCars.mOn)
        StepCars(step);
    if (gBlasts.mOn)
        StepBlasts(step);
    if (gThrow.mOn)
        StepThrow(step);
    if (gSquadThrow.mOn)
        StepSquadThrow(step);
    if (gCombat.mOn)
        StepCombat(step);
    if (gSteal.mOn)
        StepSteal(step);
    if (gFamilyScenario)
        PlayFamilyScenario(step);
    if (gShowComputers)
    {
        PrintHoldings(step);
        WatchFirstHit(step);
        WatchBossesFall(step);
        // The cars once the map's pre-simulation is over, where a player
        // first sees the city.
        const int simulation = gMapIniFile != nullptr ? gMapIniFile->GetIntValue("Startup", "SimulationSteps", 300) : 300;
        if (step == simulation)
            std::printf("PARKED %d %d\n", step, CountVehicles());
    }
    if (gPolice)
        WatchThePolice(step);
    if (gHousehold)
        gHouseholdStory.Step(step, !gReplaying && gGame != nullptr && gGame->mLocalSlot == 0);
    if (step == gDisturbStep && gDisturbance == "draw")
    {
        gRandomCharacters.NextInt();
        std::printf("DISTURBED %d draw\n", step);
    }
    if (step == gDisturbStep && gDisturbance == "move")
    {
        for (int id : gActiveCharacterIDs)
        {
            Character* character = Character::FromID(id);
            if (character == nullptr)
                continue;
            character->SetPos(character->GetPos().x + 0.001f, character->GetPos().y);
            std::printf("DISTURBED %d move %d\n", step, id);
            break;
        }
    }
    if (step == gDisturbStep && gDisturbance == "seat" && !g_pWorld->GetPlayerSetups().empty())
    {
        ++g_pWorld->GetPlayerSetups()[0].mComputerLevel;
        std::printf("DISTURBED %d seat 0\n", step);
    }
    std::printf("DIGEST %d %08x\n", step, g_pWorld->GetDigest());
    std::printf("SEATS %d %s\n", step, SeatsLine().c_str());
    std::printf("CHARS %d %08x\n", step, CharactersDigest());
    for (int id : gActiveCharacterIDs)
    {
        const Character* character = Character::FromID(id);
        const CharacterSpeech* speech = character != nullptr ? character->GetSpeech() : nullptr;
        const SpeechLine* line = speech != nullptr ? speech->GetLine() : nullptr;
        if (line == nullptr)
            continue;
        const std::pair<int, int> seen(line->mEventID, line->mStartTime);
        auto known = gLinesSeen.find(id);
        if (known != gLinesSeen.end() && known->second == seen)
            continue;
        gLinesSeen[id] = seen;
        std::printf("LINE %d %d %d %d %s %d\n", step, id, line->mEventID, line->mArgument, line->mSample.c_str(),
                    line->mDuration);
    }
    if (gShowComputers)
        PrintNewHeadlines(step);
}

void SendToServer(const std::vector<char>& bytes)
{
    VX::gNetwork->SendToServer(Network::MT_GAME_DATA, bytes.data(), static_cast<unsigned int>(bytes.size()), true, 0);
}

int gArgc = 0;
char** gArgv = nullptr;
const char* Option(int argc, char** argv, const std::string& prefix);
bool gRetryJoin = false;
std::string gDropped;

int SilentCallback(Network::Message event, Network::Player*, const char* data, unsigned int size)
{
    if (event == Network::EV_KICKED || event == Network::EV_SESSION_LOST)
        gDropped = data != nullptr && size > 0 ? SessionProtocol::TextOf(data, size) : std::string("lost");
    return 0;
}

bool JoinSession(const std::string& nick, Clock::time_point deadline)
{
    if (!nick.empty())
        VX::gNetwork->ChangeNick(nick);
    while (Before(deadline))
    {
        unsigned count = VX::gNetwork->EnumHosts("127.0.0.1");
        for (unsigned i = 0; i < count; ++i)
        {
            std::string name, address;
            unsigned long players = 0, maxPlayers = 0;
            if (VX::gNetwork->GetHostData(int(i), name, address, players, maxPlayers) && name == SessionName())
            {
                if (!VX::gNetwork->Connect(i))
                {
                    if (!gRetryJoin)
                        return false;
                    std::printf("REFUSED\n");
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    continue;
                }
                // The session learns the nick once this machine is in it.
                if (!nick.empty())
                    VX::gNetwork->ChangeNick(nick);
                return true;
            }
        }
        // A query that found nothing has waited already; one that could not
        // be sent has not.
        if (count == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool ClientsAccepted(Server& server, int clients)
{
    for (int k = 1; k <= clients; ++k)
    {
        if (!server.GetPlayerInfo(k)->mAccepted)
            return false;
    }
    return true;
}

// The host's packet for the last step played has come: every machine has
// contributed it, so every machine has reached the last step.
bool EveryoneReached(int steps)
{
    for (const TimeStepCommandSet* set : g_pWorld->GetOpenCommandSets())
    {
        if (set->mStep == steps - 1)
            return set->mArrived;
    }
    return false;
}

void PrintGraph(const char* head, int family)
{
    const EventEngine* engine = gMissionManager.getMission(family);
    std::printf("%s %d", head, family);
    if (engine == nullptr)
    {
        std::printf(" none\n");
        return;
    }
    std::printf(" %s%s", engine->GetCurrentNode() ? engine->GetCurrentNode()->GetName().c_str() : "-",
                engine->IsHalted() ? " war" : "");
    for (const auto& entry : engine->GetHistory())
        std::printf(" %s%c", entry.first.c_str(), entry.second == 1 ? '+' : '-');
    std::printf("\n");
}

// Between two steps, the same on every machine: the talking families' players
// talk to their bosses and answer the dialog.
void TalkToTheBosses(int step)
{
    if (gBossGraph.empty() || step == 0 || step % kTalkEvery != 0)
        return;
    for (int family = 0; family < kTalkingFamilies; ++family)
    {
        if (gFamilies[family].mBossMode != 3)
            gFamilies[family].SetBossMode(2);
        gMissionManager.GetMissionStatus(family);
        gMissionManager.MissionResponse(family, 0);
        const std::string head = "WALK " + std::to_string(step);
        PrintGraph(head.c_str(), family);
    }
}

void PrintGraphs()
{
    if (gBossGraph.empty())
        return;
    for (int family = 0; family < kTalkingFamilies; ++family)
        PrintGraph("GRAPH", family);
}

// Plays to the step. A machine that gives orders orders its own family every
// ten steps, and last a pool and auto attack of its own that differ from a
// new family's; the last steps go one at a time, so that every machine stops
// at the same one.
// The step after which a leaving client goes; -1 for one that stays.
int gLeaveAt = -1;

void SendToServer(const std::vector<char>& bytes);

void PlayRogue(int step, Player* own)
{
    static bool done = false;
    if (!done)
    {
        done = true;
        std::printf("ROGUE %d %s\n", step, gRogue.c_str());
        const Character* boss = gFamilies[0].GetCapo();
        if (gRogue == "handover" && own != nullptr && boss != nullptr)
            own->GetFamilySender().SendCheat(16, 655360000 + boss->GetID());
        if (gRogue == "foreign")
            FamilyMessageSender(0).SendSetAmmoPool(2);
        if (gRogue == "stop")
            SendToServer({2, 1});
        if (gRogue == "chat")
        {
            // Long lines of control bytes, a new line and a terminal's escape
            // among them, to everyone.
            std::string line(64 * 1024, 'a');
            for (size_t i = 0; i < line.size(); i += 7)
                line[i] = static_cast<char>(i % 32 == 0 ? 27 : i % 32);
            line[0] = '\n';
            for (int i = 0; i < 20; ++i)
                VX::gNetwork->SendToAll(Network::MT_CHAT, line.c_str(), static_cast<unsigned int>(line.size() + 1),
                                        false, 0);
        }
    }
    // The lag this machine reports is the one its last executed command set
    // brought; every set still open brings 500.
    if (gRogue == "lag")
    {
        for (TimeStepCommandSet* set : g_pWorld->GetOpenCommandSets())
            set->mLag = 500;
    }
}

bool PlayTo(Game& game, int steps, bool orders, bool forgePause, Clock::time_point deadline)
{
    const int family = game.mLocalSlot;
    int lastOrder = -1;
    bool finalOrders = false;
    bool pauseForged = false;
    int credited = -1;
    while (Before(deadline) && gGameTime.GetStep() < steps && !game.mQuit && !game.mLeave)
    {
        const int step = gGameTime.GetStep();
        if (gLeaveAt >= 0 && step >= gLeaveAt)
            return true;
        if (gWithKills && step != credited)
        {
            credited = step;
            CreditKill(step);
        }
        Player* own = g_pWorld->GetPlayer(family);
        // The hot keys choose the grade themselves.
        if (gHotKeys || gIdle)
            orders = false;
        if (orders && own != nullptr && step / 10 != lastOrder && step < steps - 30)
        {
            lastOrder = step / 10;
            own->GetFamilySender().SendSetAmmoPool((lastOrder + family) % 3);
            own->GetFamilySender().SendSetAutoAttack((lastOrder + family) % 2);
        }
        if (orders && own != nullptr && !finalOrders && step >= steps - 30)
        {
            finalOrders = true;
            const int pool = 1 + family % 2;
            const int autoAttack = 1;
            own->GetFamilySender().SendSetAmmoPool(pool);
            own->GetFamilySender().SendSetAutoAttack(autoAttack);
            std::printf("SENT %d %d %d\n", family, pool, autoAttack);
        }
        if (!gRogue.empty() && step >= gRogueStep)
            PlayRogue(step, own);
        if (gServer != nullptr)
            gMaxDelay = std::max(gMaxDelay, Server::GetCommandDelay());
        if (forgePause && !pauseForged && step >= kForgedPauseStep)
        {
            // Relayed by the host to every machine, this one included.
            pauseForged = true;
            const char pause = 1;
            VX::gNetwork->SendToAll(Network::MT_PAUSE, &pause, 1, true, 0);
        }
        if (g_pWorld->IsPaused())
        {
            std::printf("PAUSED %d\n", step);
            return false;
        }
        // Every family's game has ended (its boss died, or all the others'
        // did): the world steps no more, and waiting for the last step would
        // only run into the deadline.
        if (gShowComputers && !g_pWorld->IsRunning())
        {
            std::printf("ENDED %d\n", step);
            return false;
        }
        // Kills fall between two steps, so every step is played on its own,
        // fast-forward as the pre-simulation runs.
        if (gWithKills)
            g_pWorld->SetFastForward(true);
        if (step < steps - 60 && !gWithKills && gBossGraph.empty())
            game.Update();
        else
        {
            // One step at most, so that the talks come between the same two
            // steps everywhere.
            if (g_pWorld->Update())
                g_pWorld->UpdatePresentation();
            g_pWorld->UpdateView();
            if (gGameTime.GetStep() != step)
                TalkToTheBosses(gGameTime.GetStep());
            // Once its last step is played a client may hear the host's stop
            // at any moment: taken in here it would clear the world before
            // this machine has printed what the others compare with it, so
            // the stop waits for the handshake's own pumping. A host (or a
            // replay's player) still closes the last step here, and its stop
            // comes only after it has printed.
            if (gGameTime.GetStep() < steps || gServer != nullptr)
                VX::gNetwork->Poll();
        }
        if (gDrawFrames && gRenderer != nullptr && gRenderer->BeginFrame())
        {
            game.Render();
            // No unit marks what it sees on the map yet, so the world's
            // drawing reaches none of them; drawn as remembered ones, every
            // character starts its new line as a seen one would.
            for (int id : gActiveCharacterIDs)
            {
                if (Character* character = Character::FromID(id))
                    character->Render(true);
            }
            gRenderer->EndFrame();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return gGameTime.GetStep() == steps;
}

// Starts the game as the in-game loop does before its loops, every step running as
// soon as its orders are in, plays it to the step and prints the final line.
// The family units of every family in play.
int FamilyUnitsInPlay()
{
    int count = 0;
    for (int id : gActiveCharacterIDs)
    {
        const Character* character = Character::FromID(id);
        count += character != nullptr && character->GetCharacterClass() == Character::CLASS_MAFIOSO &&
                         static_cast<const Mafioso*>(character)->GetFamily() != nullptr
                     ? 1
                     : 0;
    }
    return count;
}

// "savecity=<file>": the city just started is filled up to the full city, eight
// families of 100 units each among 2,000 characters, each unit near its
// family's home, and saved into the file as the game's console saves.
bool SaveTheFullCity(const char* file)
{
    const int kFamilyUnits = 800;
    const int kCharacters = 2000;
    const ECharacterType types[] = {GUNMAN, HENCHMAN, BOUNCER};
    for (int i = 0; FamilyUnitsInPlay() < kFamilyUnits && i < 2 * kFamilyUnits; ++i)
    {
        Family& family = gFamilies[i % Family::kNumFamilies];
        Character* unit =
            g_pWorld->ActivateCharacter(types[i % 3], nullptr, false, static_cast<ECharacterType>(-1), -1);
        if (unit == nullptr || unit->GetCharacterClass() != Character::CLASS_MAFIOSO)
            continue;
        family.AddSoldier(unit);
        const VX::Vec2f home = family.GetHomePosition();
        const int place = i / Family::kNumFamilies;
        const VX::Vec2f near(home.x + 1.5f * float(place % 10 - 5), home.y + 1.5f * float(place / 10 - 5));
        const VX::Vec2i tile = gMap->GetNearestAccesible(gMap->GetTilePos(near), AMS_ANY);
        const VX::Vec2f spot = gMap->TilePos2DonCoords(tile, true);
        unit->SetPos(spot.x, spot.y);
        unit->SetDamage(i % 7);
    }
    for (int i = 0; int(gActiveCharacterIDs.size()) < kCharacters && i < kCharacters; ++i)
        g_pWorld->ActivateCharacter(i % 2 == 0 ? CIVILIAN_MALE : CIVILIAN_FEMALE, nullptr, false,
                                    static_cast<ECharacterType>(-1), -1);
    std::printf("CITYSAVE %d %d\n", FamilyUnitsInPlay(), static_cast<int>(gActiveCharacterIDs.size()));
    return Game::SaveGame(file);
}

bool PlayGame(Game& game, int steps, bool orders, bool capoOrders, bool forgePause, Clock::time_point deadline)
{
    game.mPreSimulationSteps = steps + 100;
    // "load=<file>": the game starts from that saved state, as a game loaded
    // from the console or a slot does.
    const char* load = Option(gArgc, gArgv, "load=");
    if (load != nullptr)
        game.SetLoadFileName(load);
    game.StartGame();
    if (load != nullptr)
        std::printf("LOADED %d %d\n", FamilyUnitsInPlay(), static_cast<int>(gActiveCharacterIDs.size()));
    if (const char* save = Option(gArgc, gArgv, "savecity="))
    {
        if (gMap == nullptr || !SaveTheFullCity(save))
            return false;
    }
    gLinesSeen.clear();
    gCars = Cars{gCars.mOn, -1, -1, -1};
    gBlasts = Blasts{gBlasts.mOn, {}, false};
    gThrow = Throw{gThrow.mOn};
    gSquadThrow = SquadThrow{gSquadThrow.mOn};
    gSteal = Steal{gSteal.mOn};
    gCombat = Combat{};
    gCombat.mOn = gCombatOn;
    gHouseholdStory.Reset();
    gCapoOrdersUntil = capoOrders ? steps - 30 : -1;
    gClicksUntil = gClicks ? steps - 30 : -1;
    gHotKeysUntil = gHotKeys ? steps - 30 : -1;
    g_pWorld->SetStepSentCallback(NoteStepSent);
    gShots = 0;
    gShotsSeen = 0;
    int damageBefore = 0;
    if (gFight)
    {
        for (int id : gActiveCharacterIDs)
            damageBefore += Character::FromID(id) != nullptr ? Character::FromID(id)->GetDamage() : 0;
        g_pWorld->AddDeterministicDynamic(new FireFight());
    }
    if (gMap != nullptr)
        std::printf("CITY %d %d\n", gMap->GetWidth(), gMap->GetHeight());
    if (gTileEngine != nullptr)
    {
        int tops = 0, windows = 0;
        for (Tile* tile : gTileEngine->mTiles)
        {
            if (tile == nullptr || tile->mKind != 1 || tile->mOwner != nullptr)
                continue;
            const BuildingTile* root = static_cast<const BuildingTile*>(tile);
            tops += root->mLevelObjects[1] >= 0 ? 1 : 0;
            for (int level = 3; level <= 5; ++level)
                windows += root->mLevelObjects[level] >= 0 ? 1 : 0;
        }
        std::printf("TOPS %d %d\n", tops, windows);
    }
    if (!gLocalScript.empty())
        gScriptManager.StartLocalScript(gLocalScript, {});
    const bool reached = PlayTo(game, steps, orders, forgePause, deadline);
    if (gDrawFrames && gTileEngine != nullptr)
        std::printf("DRAWN %d\n", gTileEngine->mRenderStamp);
    if (gFamilyScenario)
        PrintFamilies();
    if (gPeople)
        PrintPeople();
    if (gShowComputers)
        PrintComputers();
    if (gFight)
    {
        int damage = -damageBefore;
        for (int id : gActiveCharacterIDs)
            damage += Character::FromID(id) != nullptr ? Character::FromID(id)->GetDamage() : 0;
        std::printf("FIGHT %d %d %d\n", damage, gShots, gShotsSeen);
    }
    if (!gRogue.empty() || gServer != nullptr)
    {
        const Character* boss = gFamilies[0].GetCapo();
        std::printf("BOSS0 %d\n", boss != nullptr ? boss->GetDamage() : -1);
        if (gServer != nullptr)
            std::printf("MAXDELAY %d\n", gMaxDelay);
    }
    std::printf("FINAL %d %08x", gGameTime.GetStep(), g_pWorld->GetDigest());
    for (int f = 0; f < kFamiliesShown; ++f)
        std::printf(" %d/%d", gFamilies[f].mCurrentAmmoPool, gFamilies[f].mAutoAttack ? 1 : 0);
    std::printf("\nCAPOS");
    for (int f = 0; f < kFamiliesShown; ++f)
    {
        const Character* capo = gFamilies[f].GetCapo();
        if (capo != nullptr)
            std::printf(" %.4f/%d", capo->GetAngle(), capo->GetStatus());
        else
            std::printf(" -");
    }
    std::printf("\n");
    if (gClicks && gGame != nullptr)
    {
        const Character* capo = gFamilies[gGame->mLocalSlot].GetCapo();
        const float moved = capo != nullptr && gCapoStart.x >= 0.0f ? capo->GetPos().Dist(gCapoStart) : 0.0f;
        std::printf("CLICKS %d %d %.2f\n", gGame->mLocalSlot, gClickOrders, moved);
    }
    if (gHotKeys && gGame != nullptr)
    {
        const Family& family = gFamilies[gGame->mLocalSlot];
        const Character* capo = family.GetCapo();
        std::printf("HOTKEYS %d %d %d %d %.4f\n", gGame->mLocalSlot, gHotKeyPresses, gHotKeyOrders,
                    family.GetCurrentAmmoPool(), capo != nullptr ? capo->GetAngle() : -1.0f);
    }
    std::printf("SCRIPTS");
    for (int id = 0; id < 64; ++id)
    {
        if (gScriptManager.IsScriptAlive(id))
            std::printf(" %d", id);
    }
    std::printf("\nTAGS ");
    for (size_t i = 0; i < gWorldScriptTags.size(); ++i)
        std::printf("%s%s", i == 0 ? "" : "|", gWorldScriptTags[i].c_str());
    std::printf("\n");
    PrintGraphs();
    std::fflush(stdout);
    return reached;
}

// The stop handshake, seen from one machine: it ends when the host confirms
// that every participant has answered.
bool WaitAllReady(Game& game, Clock::time_point deadline)
{
    while (Before(deadline) && !game.mAllReady && !game.mAborted)
        Pump();
    if (!game.mAllReady)
        return false;
    std::printf("READY\n");
    return true;
}

const char* Option(int argc, char** argv, const std::string& prefix)
{
    for (int i = 4; i < argc; ++i)
    {
        if (std::string(argv[i]).compare(0, prefix.size(), prefix) == 0)
            return argv[i] + prefix.size();
    }
    return nullptr;
}

// The machines of a session start together in one folder and each writes this
// file: written in place, one machine's truncation could meet another's read,
// which then plays with the default set-up and leaves the lockstep without a
// word. Each writes a file of its own and moves it over the shared name, so a
// reader sees one whole copy or another.
void WriteMapIni()
{
    const std::string own = "sessionpeer_map.ini." + std::to_string(getpid());
    {
        std::ofstream map(own, std::ios::trunc);
        map << "[Logic]\nSetup=" << gSetupScript << "\nInternationalPool=?\nNumPlayers=4\n";
        if (!gBossGraph.empty())
            map << "BossGraph=" << gBossGraph << "\n";
        map << "[AIPlayers]\nDisabled=1\n";
    }
    std::rename(own.c_str(), "sessionpeer_map.ini");
}

int Host(Game& game, int steps, int clients, int computers, bool clientStops, const char* recordFile, bool twice,
         bool drawn, bool capoOrders, Clock::time_point deadline)
{
    Server* server = new Server();
    int result = 0;
    std::vector<char> firstLobby;
    if (!server->Host(SessionName().c_str(), false))
        result = 2;
    VX::gNetwork->SetServerCallback(WatchingServerCallback);
    VX::gNetwork->SetClientCallback(WatchingClientCallback);
    VX::gNetwork->ChangeNick("Boss");
    for (int k = 1; k <= clients; ++k)
        server->OpenSlot(k);
    for (int k = clients + 1; k <= clients + computers; ++k)
    {
        server->ComputerSlot(k, "Computer");
        const size_t nth = static_cast<size_t>(k - clients - 1);
        if (nth < gComputerLevels.size())
            server->SetComputer(k, gComputerLevels[nth]);
    }
    for (int k = clients + computers + 1; k < Server::kNumSlots; ++k)
        server->CloseSlot(k);
    server->BlockClientJoin(false);
    if (const char* limit = Option(gArgc, gArgv, "limit="))
        server->SetMaxNumClients(std::atoi(limit));
    while (result == 0 && Before(deadline) && !ClientsAccepted(*server, clients))
    {
        server->KickUnacceptedPlayers();
        Pump();
    }
    if (result == 0 && !ClientsAccepted(*server, clients))
        result = 3;
    // Every player's highscore file, the host's own among them.
    while (result == 0 && gWithProfile && Before(deadline) &&
           ReceivedFiles().size() < static_cast<size_t>(clients + 1))
        Pump();
    if (result == 0 && gWithProfile)
    {
        std::printf("TEMP");
        for (const std::string& name : ReceivedFiles())
            std::printf(" %s", name.c_str());
        std::printf("\n");
        if (ReceivedFiles().size() < static_cast<size_t>(clients + 1))
            result = 7;
    }
    if (result == 0)
    {
        server->BlockClientJoin(true);
        server->SendLobbyData(true);
        server->Go();
        // The host's own client hears the lobby data before the start signal.
        while (Before(deadline) && !game.mStartSignal)
            Pump();
        if (gSeed != nullptr)
            game.mSessionSeed = static_cast<int32_t>(
                DeterministicRandom::SessionSeed(static_cast<uint32_t>(std::strtoul(gSeed, nullptr, 10))));
        if (gWithProfile)
            PrintRanking(game);
        firstLobby = gLastLobby;
        if (recordFile != nullptr)
        {
            // The lobby data the game starts from: its seed and its players.
            std::ofstream lobby(std::string(recordFile) + ".lobby", std::ios::binary | std::ios::trunc);
            lobby.write(gLastLobby.data(), static_cast<std::streamsize>(gLastLobby.size()));
            server->StartRecording(recordFile);
        }
        const DeterministicRandom firstLocal = gRandomLocal;
        if (!PlayGame(game, steps, true, capoOrders, false, deadline))
            result = 4;
        if (result == 0 && !clientStops)
        {
            while (Before(deadline) && !EveryoneReached(steps))
                Pump();
            Server::EndGame();
        }
        if (result == 0 && !WaitAllReady(game, deadline))
            result = 5;
        if (result == 0)
            PrintGamesPlayed();
        std::printf("CLIENTDIGESTS %d\n", gClientDigests);
        if (result == 0 && twice)
        {
            // As the in-game loop starts a game again after the handshake.
            game.mLeave = false;
            game.mRestart = false;
            game.mAllReady = false;
            std::printf("GAME 2\n");
            if (gSameLocal)
                gRandomLocal = firstLocal;
            if (gWithProfile)
            {
                // The first game's lobby data again: the ranking the host
                // made since from the new figures is not this game's.
                VX::gNetwork->NotifyClient(Network::EV_GAME_DATA, VX::gNetwork->GetHostingPlayer(), firstLobby.data(),
                                           static_cast<unsigned int>(firstLobby.size()));
                PrintRanking(game);
            }
            gDrawFrames = drawn;
            if (!PlayGame(game, steps, true, capoOrders, false, deadline))
                result = 4;
            if (result == 0)
            {
                while (Before(deadline) && !EveryoneReached(steps))
                    Pump();
                Server::EndGame();
            }
            if (result == 0 && !WaitAllReady(game, deadline))
                result = 5;
        }
        // The clients leave once the handshake is over.
        while (Before(deadline) && VX::gNetwork->GetNumPlayers() > 1)
            Pump();
        if (result == 0 && VX::gNetwork->GetNumPlayers() > 1)
            result = 6;
    }
    delete server;
    return result;
}

// Joins the transport only, and stays until dropped.
int Silent(Clock::time_point deadline)
{
    VX::gNetwork->SetDefaultNick();
    VX::gNetwork->SetClientCallback(SilentCallback);
    if (!JoinSession("", deadline))
        return 2;
    std::ofstream("silent.in") << "in\n";
    const Clock::time_point in = Clock::now();
    while (Before(deadline) && gDropped.empty())
        Pump();
    if (gDropped.empty())
        return 3;
    std::printf("SILENT dropped %s after %lld ms\n", gDropped.c_str(),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - in).count()));
    return 0;
}

int Join(Game& game, int steps, const std::string& nick, bool forge, bool capoOrders, Clock::time_point deadline)
{
    if (const char* file = Option(gArgc, gArgv, "waitfor="))
    {
        while (Before(deadline) && !std::filesystem::exists(file))
            Pump();
    }
    int result = 0;
    if (!JoinSession(nick, deadline))
        result = 2;
    while (result == 0 && Before(deadline) && !game.mStartSignal && !game.mQuit)
        Pump();
    if (result == 0 && !game.mStartSignal)
        result = 3;
    if (result != 0)
        return result;
    if (gWithProfile)
        PrintRanking(game);
    if (!PlayGame(game, steps, true, capoOrders, forge, deadline))
        result = 4;
    if (result == 0 && gLeaveAt >= 0)
    {
        std::printf("DROPPED %d\n", gGameTime.GetStep());
        std::fflush(stdout);
        VX::gNetwork->TerminateSession();
        return result;
    }
    if (result == 0 && forge)
    {
        while (Before(deadline) && !EveryoneReached(steps))
            Pump();
        // Asks for the end, which only the host may give, and once the
        // host's own stop has come (and the game has answered it) answers
        // for itself three times over.
        SendToServer({2, 0});
        while (Before(deadline) && !game.mLeave)
            Pump();
        for (int i = 0; i < 3; ++i)
            SendToServer({13, 0});
    }
    if (result == 0 && !WaitAllReady(game, deadline))
        result = 5;
    if (result == 0)
        PrintGamesPlayed();
    VX::gNetwork->TerminateSession();
    return result;
}

int Replay(Game& game, int steps, const std::string& file, Clock::time_point deadline)
{
    if (!VX::gNetwork->SetCarrier(Network::CARRIER_LOOPBACK))
        return 65;
    Server* server = new Server();
    int result = 0;
    if (!server->Host("Boss", false))
        result = 2;
    VX::gNetwork->SetServerCallback(WatchingServerCallback);
    VX::gNetwork->SetClientCallback(WatchingClientCallback);
    VX::gNetwork->ChangeNick("Boss");
    // The loop-back carrier delivers within the process: drain what hosting
    // set going (the server's own lobby data among it) before the recorded
    // lobby data takes its place.
    for (int i = 0; i < 100; ++i)
    {
        const int before = gEventsHeard;
        VX::gNetwork->Poll();
        if (gEventsHeard == before)
            break;
    }
    std::ifstream in(file + ".lobby", std::ios::binary);
    std::vector<char> lobby((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (result == 0 && lobby.empty())
        result = 3;
    if (result == 0)
    {
        VX::gNetwork->NotifyClient(Network::EV_GAME_DATA, VX::gNetwork->GetHostingPlayer(), lobby.data(),
                                   static_cast<unsigned int>(lobby.size()));
        // A game its host played from a seed of its own replays from it.
        if (gSeed != nullptr)
            game.mSessionSeed = static_cast<int32_t>(
                DeterministicRandom::SessionSeed(static_cast<uint32_t>(std::strtoul(gSeed, nullptr, 10))));
        server->PlayRecording(file.c_str());
        gReplaying = true;
        if (!PlayGame(game, steps, false, false, false, deadline))
            result = 4;
    }
    delete server;
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 64;
    const std::string role = argv[1];
    const int steps = std::atoi(argv[2]);
    gArgc = argc;
    gArgv = argv;
    gRetryJoin = Option(argc, argv, "retry") != nullptr;
    // Every wait is for an event; the deadline only ends a run that has
    // already failed, so it is generous for a crowded machine.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(600);
    const char* home = Option(argc, argv, "home=");
    if (home != nullptr && chdir(home) != 0)
        return 68;

    VX::Timer::Initialize();
    VX::Network::RegisterNetworkCarrier(&VX::DirectPlayNetworkImpl::Instance());
    if (!VX::Network::Initialize() || !VX::gNetwork->SetCarrier(VX::Network::CARRIER_NETWORK))
        return 65;
    if (const char* graph = Option(argc, argv, "graph="))
        gBossGraph = graph;
    if (const char* setup = Option(argc, argv, "setup="))
        gSetupScript = setup;
    gFight = Option(argc, argv, "fight") != nullptr;
    gClicks = Option(argc, argv, "clicks") != nullptr;
    gHotKeys = Option(argc, argv, "hotkeys") != nullptr;
    if (gHotKeys)
    {
        // The keys at their default bindings, as a new player profile has them.
        gKeyBindingTable.Init();
        gKeyBindingTable.ResetToDefaults();
    }
    gShowComputers = Option(argc, argv, "ai") != nullptr;
    if (const char* levels = Option(argc, argv, "levels="))
    {
        for (const char* at = levels; *at != 0;)
        {
            char* end = nullptr;
            const long level = std::strtol(at, &end, 10);
            if (end == at)
                break;
            gComputerLevels.push_back(static_cast<int>(level));
            at = *end == ',' ? end + 1 : end;
        }
    }
    gArmed = Option(argc, argv, "armed") != nullptr;
    const char* city = Option(argc, argv, "map=");
    TileObjectCatalog* catalog = nullptr;
    if (city != nullptr)
    {
        VX::RendererFactory::SetSearchPath("Renderers/");
        if (!VX::RendererFactory::InitializeRenderer(true))
            return 66;
        catalog = new TileObjectCatalog();
        gTileObjectCatalog = catalog;
        gMapIniFile = VX::IniFile::Open(city);
        // What the launcher loads for the city's characters: their tuning
        // and their animation sets, whose times decide when blows fall.
        LoadCharacterProperties();
        CharacterAnim::InitCharacters();
        CharacterAnim::LoadBasicTypes();
        gWar.mOn = Option(argc, argv, "war") != nullptr;
        gFamilyOrders = Option(argc, argv, "familyorders") != nullptr;
        gBargain = Option(argc, argv, "bargain") != nullptr;
        gGarrison = Option(argc, argv, "garrison") != nullptr;
        gRally = Option(argc, argv, "rally") != nullptr;
        gComputerRecruit = Option(argc, argv, "airecruit") != nullptr;
        gCars.mOn = Option(argc, argv, "cars") != nullptr;
        gBlasts.mOn = Option(argc, argv, "blasts") != nullptr;
        gThrow.mOn = Option(argc, argv, "throw") != nullptr;
        gSquadThrow.mOn = Option(argc, argv, "squadthrow") != nullptr;
        gSteal.mOn = Option(argc, argv, "steal") != nullptr;
        gCombatOn = Option(argc, argv, "combat") != nullptr;
        gHousehold = Option(argc, argv, "household") != nullptr;
        if (Option(argc, argv, "brawl") != nullptr || gWar.mOn)
        {
            gBrawl.mOn = !gWar.mOn;
            // The shipped fists, made ten times as hard so that a fight
            // ends within the run.
            LoadWeaponProperties();
            gWeaponProperties[WEAPON_FIST].mDamage *= 10.0f;
        }
        else if (gArmed || gCombatOn || gThrow.mOn || gSquadThrow.mOn)
        {
            // The units fight with the shipped weapons, as in a game.
            LoadWeaponProperties();
        }
    }
    else
    {
        WriteMapIni();
        gMapIniFile = VX::IniFile::Open("sessionpeer_map.ini");
        // A torn copy would not fail the run here but much later, as a
        // different world on one machine.
        if (gMapIniFile == nullptr || gMapIniFile->GetIntValue("Logic", "NumPlayers", 0) != 4)
        {
            std::printf("sessionpeer: the map ini read back incomplete\n");
            return 67;
        }
    }
    gFamilyScenario = Option(argc, argv, "families") != nullptr;
    gKeepHomes = Option(argc, argv, "keephomes") != nullptr;
    gPeople = Option(argc, argv, "people") != nullptr;
    gPolice = Option(argc, argv, "police") != nullptr;
    gSameLocal = Option(argc, argv, "samelocal") != nullptr;
    gSeed = Option(argc, argv, "seed=");
    gIdle = Option(argc, argv, "idle") != nullptr;
    if (const char* leaveAt = Option(argc, argv, "leaveat="))
        gLeaveAt = std::atoi(leaveAt);
    // "texts": the English texts of the game's data, as the launcher loads them.
    if (Option(argc, argv, "texts") != nullptr && !LocaleTable::Get().SetLanguage("english"))
        return 69;
    if (const char* disturb = Option(argc, argv, "disturb="))
    {
        const std::string text = disturb;
        const size_t at = text.find('@');
        gDisturbance = text.substr(0, at);
        gDisturbStep = at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 1);
    }
    if (const char* rogue = Option(argc, argv, "rogue="))
    {
        const std::string text = rogue;
        const size_t at = text.find('@');
        gRogue = text.substr(0, at);
        gRogueStep = at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 1);
    }
    if (const char* delay = Option(argc, argv, "delay="))
        Server::HoldCommandDelay(std::atoi(delay));
    if ((gFamilyScenario || gPeople || gPolice || gBargain || gGarrison || gRally || gComputerRecruit || gHousehold) && !BusinessProperties::Load(nullptr))
        return 68;
    // What the launcher's loading does before any game: the order blocks and
    // the speech events.
    CommandBase::HandOut();
    gSpeechEventManager.Init();
    if (const char* script = Option(argc, argv, "local="))
        gLocalScript = script;
    World* world = new World();
    g_pWorld = world;
    Game* game = new Game();
    gWithProfile = Option(argc, argv, "profile") != nullptr;
    gWithKills = Option(argc, argv, "kills") != nullptr;
    PROFILE* profile = nullptr;
    if (gWithProfile)
    {
        gKeyBindingTable.Init();
        profile = new PROFILE();
        profile->Init();
        gProfile = profile;
        profile->SetName(role == "host" ? "Boss" : argv[3]);
        profile->SelectHiscoreFile(false);
    }

    int result = 64;
    if (role == "host")
        result = Host(*game, steps, std::atoi(argv[3]),
                      Option(argc, argv, "computers=") != nullptr ? std::atoi(Option(argc, argv, "computers=")) : 1,
                      Option(argc, argv, "clientstops") != nullptr,
                      Option(argc, argv, "record="), Option(argc, argv, "twice") != nullptr,
                      Option(argc, argv, "drawn") != nullptr, Option(argc, argv, "orders") != nullptr, deadline);
    else if (role == "join" && Option(argc, argv, "silent") != nullptr)
        result = Silent(deadline);
    else if (role == "join")
        result = Join(*game, steps, argv[3], Option(argc, argv, "forge") != nullptr,
                      Option(argc, argv, "orders") != nullptr, deadline);
    else if (role == "replay")
        result = Replay(*game, steps, argv[3], deadline);
    std::printf("RESULT %d\n", result);
    std::fflush(stdout);
    if (world->IsInitialized())
        world->Clear();
    delete game;
    delete world;
    g_pWorld = nullptr;
    if (profile != nullptr)
    {
        gProfile = nullptr;
        profile->Close();
        delete profile;
    }
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = nullptr;
    if (gBrawl.mOn || gWar.mOn || gArmed)
        FreeWeaponProperties();
    CharacterAnim::DeinitCharacters();
    FreeVehicleModels();
    BusinessProperties::Clear();
    if (catalog != nullptr)
    {
        catalog->Free();
        delete catalog;
        gTileObjectCatalog = nullptr;
        VX::RendererFactory::CleanUpRenderer();
    }
    gSpeechEventManager.Clear();
    VX::Network::Deinitialize();
    VX::Timer::Deinitialize();
    return result;
}
