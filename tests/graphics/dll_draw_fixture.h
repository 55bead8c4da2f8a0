// The demo data library mapped beside the render glue on a recording device,
// with the chunk models' work buffer ready and an identity stack top: for
// tests that draw the library's models.
#pragma once
#include <memory>
#include <string>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "platform/pe/pe_image.h"
#include "tests/graphics/glue_fixture.h"
#include "tools/testing/data_dll.h"

namespace dlltest {

class DllDrawTest : public gluetest::GlueTest {
  protected:
    void SetUp() override {
        GlueTest::SetUp();
        std::string error;
        image_ = platform::pe::Image::Load(testsupport::DataDllPath(), &error);
        ASSERT_NE(image_, nullptr) << error;
        ASSERT_TRUE(qzVertexWorkInit());
        qzControlFlags = 0;
        qzMtxIdentityTop();
    }
    void TearDown() override {
        qzControlFlags = 0;
        GlueTest::TearDown();
    }
    // An export of the library by name (null when missing).
    template <class T> T* Find(const char* name) const { return static_cast<T*>(image_->FindExport(name)); }

  private:
    std::unique_ptr<platform::pe::Image> image_;
};

} // namespace dlltest
