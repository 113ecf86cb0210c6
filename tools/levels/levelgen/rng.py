"""SplitMix64: a tiny random source whose stream never changes between Python versions."""

MASK = (1 << 64) - 1


class Rng:
    def __init__(self, *seeds):
        state = 0x9E3779B97F4A7C15
        for s in seeds:
            state = (state * 6364136223846793005 + (s & MASK) + 1442695040888963407) & MASK
        self.state = state

    def next_u64(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def random(self):
        return (self.next_u64() >> 11) / float(1 << 53)

    def uniform(self, a, b):
        return a + (b - a) * self.random()

    def randint(self, a, b):
        """Uniform integer in [a, b]."""
        return a + self.next_u64() % (b - a + 1)

    def choice(self, items):
        return items[self.randint(0, len(items) - 1)]

    def weighted(self, pairs):
        """Pick from [(item, weight), ...]."""
        total = sum(w for _, w in pairs)
        x = self.uniform(0, total)
        for item, w in pairs:
            x -= w
            if x < 0:
                return item
        return pairs[-1][0]
