// Render-target push and pop, and the default-pool records that let a lost
// device be reset: released on loss, rebuilt in place after the reset, the
// managed textures left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/RenderCore/RenderTargetStack.h"
#include "engine/RenderCore/Texture.h"
#include "platform/gpu/gpu_objects.h"
#include "tests/engine/render_test_device.h"

namespace {

using namespace Magic::RenderCore;
namespace gpu = platform::gpu;
using gpu::Call;
using rendertest::RenderDeviceTest;
using rendertest::ShellLost;
using rendertest::ShellReset;

// A texture without an object gives 0. Rebuild tests compare serials rather than pointers because
// a new object could land at the address of the one just freed. As 0 also differs from an earlier
// serial, those tests check IsValid separately.
std::uint64_t SerialOf(const Texture& texture) {
    return texture.GetGpuObject() ? texture.GetGpuObject()->Serial() : 0;
}

// Holds one managed texture and three default-pool ones, so a full set of records counts 3. They
// are held by pointer so that a test can destroy one while the device and the others live on.
class RenderDefaultPoolTest : public RenderDeviceTest {
protected:
    // The textures are made once the device is current, so they register with it.
    void SetUp() override {
        RenderDeviceTest::SetUp();
        for (auto* t : {&managed_, &plain_, &target_, &depth_}) *t = std::make_unique<Texture>();
        ASSERT_TRUE(managed_->Create(kTextureKind2D, 32, 32, 1, PixelFormat::A8R8G8B8, 1, ResourcePool::Managed, 0));
        ASSERT_TRUE(plain_->Create(kTextureKind2D, 64, 64, 1, PixelFormat::R5G6B5, 2, ResourcePool::Default, 0));
        ASSERT_TRUE(target_->CreateRenderTarget(512, 512, PixelFormat::A8R8G8B8, ResourcePool::Default, false));
        ASSERT_TRUE(depth_->CreateDepthStencil(512, 512, PixelFormat::D24S8));
    }
    void TearDown() override {
        // The textures go before the base class destroys the device they registered with. A test
        // may already have reset one of them; resetting an empty pointer does nothing.
        for (auto* t : {&managed_, &plain_, &target_, &depth_}) t->reset();
        RenderDeviceTest::TearDown();
    }
    RenderTargetStack* stack() const { return device()->GetRenderTargetStack(); }

    std::unique_ptr<Texture> managed_, plain_, target_, depth_;
};

TEST_F(RenderDefaultPoolTest, OnlyDefaultPoolObjectsAreRecordedOnce) {
    EXPECT_EQ(stack()->RecordCount(), 3u);
    EXPECT_EQ(stack()->FindRecord(managed_.get()), nullptr);
    const DefaultPoolRecord* plain = stack()->FindRecord(plain_.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->kind, kDefaultPoolTexture);
    EXPECT_EQ(plain->textureKind, kTextureKind2D);
    EXPECT_EQ(plain->levels, 2);
    EXPECT_EQ(plain->format, PixelFormat::R5G6B5);
    EXPECT_EQ(stack()->FindRecord(target_.get())->kind, kDefaultPoolRenderTarget);
    EXPECT_EQ(stack()->FindRecord(depth_.get())->kind, kDefaultPoolDepthStencil);
    EXPECT_EQ(depth_->GetUsage(), kTextureUsageDepthStencil);
    EXPECT_EQ(target_->GetUsage(), kTextureUsageRenderTarget);

    // The device's creation called again for the same resource keeps one record.
    std::int32_t w = 16, h = 16, d = 1, levels = 1;
    PixelFormat format = PixelFormat::A8R8G8B8;
    std::uint32_t flags = 0;
    // Asks for 16x16 with one level on a resource recorded as 64x64 with two. The count of 3 and
    // the width of 64 below show that the call neither adds a record nor overwrites the first.
    ASSERT_TRUE(device_->CreateTexture(plain_.get(), kTextureKind2D, &w, &h, &d, &format, &levels, ResourcePool::Default,
                                       &flags));
    EXPECT_EQ(stack()->RecordCount(), 3u);
    EXPECT_EQ(stack()->FindRecord(plain_.get())->width, 64) << "the first record stays";

    // Releasing ends the record although the Texture itself lives on. Records are looked up by the
    // Texture's address, so that address can still be asked for afterwards.
    plain_->Release();
    EXPECT_EQ(stack()->FindRecord(plain_.get()), nullptr) << "a released texture leaves the records";
}

// TestDevice drives the whole cycle: the lost callback releases the recorded objects through
// OnDeviceLost, the device is reset, and the reset callback rebuilds them through OnDeviceReset.
// The Texture addresses stay the same throughout; only the objects inside them are replaced.
TEST_F(RenderDefaultPoolTest, LostAndResetRebuildDefaultPoolObjectsInPlace) {
    // A plain pointer is enough here, because the managed object must never be freed and so its
    // address cannot be reused.
    gpu::Object* managedObject = managed_->GetGpuObject();
    const std::uint64_t targetBefore = SerialOf(*target_);
    const std::uint64_t plainBefore = SerialOf(*plain_);
    const std::uint64_t depthBefore = SerialOf(*depth_);
    ShellLost lost(device_.get(), true);
    ShellReset reset(device_.get());

    gpu()->ForceDeviceLost(false);
    ASSERT_TRUE(device_->TestDevice(&lost, &reset));

    EXPECT_EQ(managed_->GetGpuObject(), managedObject) << "managed textures are left alone";
    EXPECT_TRUE(managed_->IsValid());
    for (const Texture* t : {plain_.get(), target_.get(), depth_.get()}) EXPECT_TRUE(t->IsValid());
    EXPECT_NE(SerialOf(*plain_), plainBefore);
    EXPECT_NE(SerialOf(*target_), targetBefore);
    EXPECT_NE(SerialOf(*depth_), depthBefore);

    // The size, level count, usage and format must match what SetUp asked for, since nobody passes
    // them again during the reset. The two levels of plain_ against the single level of target_
    // show that each one is rebuilt with its own values.
    gpu::Texture* rebuilt = target_->GetGpuTexture();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->GetDesc().width, 512u);
    EXPECT_EQ(rebuilt->GetDesc().height, 512u);
    EXPECT_EQ(rebuilt->GetLevelCount(), 1u);
    EXPECT_NE(rebuilt->GetDesc().usage & gpu::kUsageRenderTarget, 0u);
    EXPECT_EQ(plain_->GetGpuTexture()->GetLevelCount(), 2u);
    EXPECT_EQ(plain_->GetGpuTexture()->GetDesc().format, gpu::Format::R5G6B5);
    EXPECT_EQ(depth_->GetGpuSurface()->GetDesc().format, gpu::Format::D24S8);
    // A rebuild that recorded its texture afresh would push the count past 3.
    EXPECT_EQ(stack()->RecordCount(), 3u) << "rebuilds find their records";
    EXPECT_TRUE(device_->IsRegistered(target_.get()));
}

TEST_F(RenderDefaultPoolTest, ResetWaitsUntilTheDefaultPoolIsReleased) {
    // With false this callback returns without calling OnDeviceLost, so the three default-pool
    // objects are still alive when the reset is tried.
    ShellLost keeps(device_.get(), false);
    ShellReset reset(device_.get());
    gpu()->ForceDeviceLost(false);
    EXPECT_FALSE(device_->TestDevice(&keeps, &reset)) << "the device refuses a reset while they live";
    EXPECT_TRUE(target_->IsValid());
    ShellLost releases(device_.get(), true);
    // The device is still lost from the first try, so no second ForceDeviceLost is needed. Only
    // the callback differs, and this one releases the objects.
    EXPECT_TRUE(device_->TestDevice(&releases, &reset)) << "the next try succeeds";
    EXPECT_TRUE(target_->IsValid());
}

TEST_F(RenderDefaultPoolTest, FailedRebuildKeepsItsRecordForTheNextReset) {
    ShellLost lost(device_.get(), true);
    ShellReset reset(device_.get());
    gpu()->ForceDeviceLost(false);
    // Set after SetUp has made its own depth surface, so the failure falls on the rebuild inside
    // TestDevice. The reset still counts as a success: TestDevice returns true and target_ is
    // rebuilt, with depth_ alone left empty.
    gpu()->FailNext(Call::CreateDepthStencilSurface);
    ASSERT_TRUE(device_->TestDevice(&lost, &reset));
    EXPECT_FALSE(depth_->IsValid());
    EXPECT_TRUE(target_->IsValid());
    EXPECT_NE(stack()->FindRecord(depth_.get()), nullptr);

    // The second cycle has only the kept record to work from, as depth_ held no object when it
    // began. The width of 512 shows that the failed rebuild did not spoil the description.
    gpu()->ForceDeviceLost(false);
    ASSERT_TRUE(device_->TestDevice(&lost, &reset));
    EXPECT_TRUE(depth_->IsValid());
    EXPECT_EQ(depth_->GetWidth(), 512);
}

TEST_F(RenderDefaultPoolTest, TextureDestroyedWithoutItsObjectLeavesNoRecordBehind) {
    // Once the device is lost, and after a rebuild that failed, the recorded
    // textures hold no object; one destroyed then must not be rebuilt later.
    ShellLost lost(device_.get(), true);
    ShellReset reset(device_.get());
    // Called directly, without a loss on the device, to stop halfway through the cycle: objects
    // released, records kept, nothing rebuilt yet.
    device_->OnDeviceLost();
    ASSERT_FALSE(target_->IsValid());
    // Kept only as a key for FindRecord; once the texture is destroyed it must not be
    // dereferenced.
    const Texture* gone = target_.get();
    target_.reset();
    EXPECT_EQ(stack()->FindRecord(gone), nullptr);
    EXPECT_EQ(stack()->RecordCount(), 2u);
    device_->OnDeviceReset();
    EXPECT_TRUE(plain_->IsValid());
    EXPECT_TRUE(depth_->IsValid());

    gpu()->ForceDeviceLost(false);
    gpu()->FailNext(Call::CreateDepthStencilSurface);
    ASSERT_TRUE(device_->TestDevice(&lost, &reset));
    ASSERT_FALSE(depth_->IsValid());
    gone = depth_.get();
    depth_.reset();
    EXPECT_EQ(stack()->FindRecord(gone), nullptr);
    EXPECT_EQ(stack()->RecordCount(), 1u);
    // One more full cycle walks the remaining records. A stale one for depth_ would make it
    // rebuild into a destroyed Texture.
    gpu()->ForceDeviceLost(false);
    ASSERT_TRUE(device_->TestDevice(&lost, &reset));
    EXPECT_TRUE(plain_->IsValid());
}

class RenderPushPopTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        for (Texture* t : {&first_, &third_, &extra_})
            ASSERT_TRUE(t->CreateRenderTarget(128, 128, PixelFormat::A8R8G8B8, ResourcePool::Default, false));
        ASSERT_TRUE(depth_.CreateDepthStencil(128, 128, PixelFormat::D24S8));
        // The bindings as the device set them up, noted before any push. The tests compare against
        // these to see whether a pop brought them back.
        backBuffer_ = gpu()->BoundRenderTarget(0);
        autoDepth_ = gpu()->BoundDepthStencil();
    }
    void TearDown() override {
        // The textures are members by value, so their destructors run only after TearDown has
        // destroyed the device. They are therefore released by hand while it still exists.
        for (Texture* t : {&first_, &third_, &extra_, &depth_}) t->Release();
        RenderDeviceTest::TearDown();
    }

    // The device binds surfaces, not textures, so the tests need the level 0 surface to compare
    // with. The local reference is dropped on return, and the pointer stays good only as long as
    // the texture keeps its object.
    static gpu::Surface* Level0(Texture& t) {
        gpu::Ref<gpu::Surface> surface;
        t.GetGpuTexture()->GetSurfaceLevel(0, surface.Out());
        return surface.Get(); // the texture keeps its level surfaces
    }

    Texture first_, third_, extra_, depth_;
    gpu::Surface* backBuffer_ = nullptr;
    gpu::Surface* autoDepth_ = nullptr;
};

TEST_F(RenderPushPopTest, PushSetsTheGivenTargetsAndPopBindsTheSavedOnes) {
    // Entries 0 to 3 are the render-target slots and entry 4 is the depth holder. A null entry
    // means that the slot is left as it is, not that it is emptied.
    Texture* targets[5] = {&first_, nullptr, &third_, nullptr, &depth_};
    // Forgets the calls made during setup, so that the loop below sees just those the push made.
    gpu()->ClearCalls();
    device_->PushRenderTargets(targets);
    EXPECT_EQ(gpu()->BoundRenderTarget(0), Level0(first_));
    EXPECT_EQ(gpu()->BoundRenderTarget(1), nullptr);
    EXPECT_EQ(gpu()->BoundRenderTarget(2), Level0(third_));
    EXPECT_EQ(gpu()->BoundDepthStencil(), depth_.GetGpuSurface());
    for (const gpu::RecordedCall& c : gpu()->CallsOf(Call::SetRenderTarget))
        EXPECT_TRUE(c.args[0] == 0 || c.args[0] == 2) << "only the given slots change";

    device_->PopRenderTargets(true);
    EXPECT_EQ(gpu()->BoundRenderTarget(0), backBuffer_);
    EXPECT_EQ(gpu()->BoundRenderTarget(2), nullptr) << "a slot that was empty is emptied again";
    EXPECT_EQ(gpu()->BoundDepthStencil(), autoDepth_);
}

TEST_F(RenderPushPopTest, SlotsPushedWithoutATargetKeepTheirs) {
    // Fills slot 1 before the push, so that a push which cleared its null entries would be
    // noticed.
    device_->SetRenderTarget(1, &extra_);
    Texture* targets[5] = {&first_, nullptr, nullptr, nullptr, nullptr};
    device_->PushRenderTargets(targets);
    EXPECT_EQ(gpu()->BoundRenderTarget(1), Level0(extra_));
    EXPECT_EQ(gpu()->BoundDepthStencil(), autoDepth_) << "no depth holder given";
    device_->PopRenderTargets(false);
    EXPECT_EQ(gpu()->BoundRenderTarget(0), backBuffer_);
    EXPECT_EQ(gpu()->BoundRenderTarget(1), Level0(extra_));
    EXPECT_EQ(gpu()->BoundDepthStencil(), autoDepth_);
    // The pop leaves extra_ bound in slot 1, so the test empties the slot itself; a null texture
    // unbinds it.
    device_->SetRenderTargetLevel(1, nullptr, 0);
    EXPECT_EQ(gpu()->BoundRenderTarget(1), nullptr);
}

TEST_F(RenderPushPopTest, SecondPushOverwritesTheSavedSet) {
    Texture* firstSet[5] = {&first_, nullptr, nullptr, nullptr, nullptr};
    Texture* secondSet[5] = {&third_, nullptr, nullptr, nullptr, nullptr};
    device_->PushRenderTargets(firstSet);
    // The first push saved the back buffer. This one saves first_ over it, so the pop below
    // returns to first_ and no later pop can reach the back buffer. Nested pushes therefore do not
    // unwind.
    device_->PushRenderTargets(secondSet);
    device_->PopRenderTargets(false);
    EXPECT_EQ(gpu()->BoundRenderTarget(0), Level0(first_)) << "one saved set: the second push saved the first";
    device_->PopRenderTargets(false);
    EXPECT_EQ(gpu()->BoundRenderTarget(0), Level0(first_)) << "nothing saved any more";
}

} // namespace
