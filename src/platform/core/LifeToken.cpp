/*
 * Allocates the token's char and its control block together through PoolAllocator.
 */
#include "platform/core/LifeToken.h"

#include "platform/core/BlockPool.h"

namespace engine {

std::shared_ptr<const void> LifeToken::New() {
    return std::allocate_shared<char>(PoolAllocator<char>(), 0);
}

}  // namespace engine
