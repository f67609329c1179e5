def main():
    counts = {}
    seed = 7
    for i in range(900000):
        seed = (seed * 1103 + 12345) % 1000003
        word = "w" + str(seed % 20000)
        counts[word] = counts.get(word, 0) + 1
    distinct = 0
    most = 0
    for c in counts.values():
        distinct += 1
        if c > most:
            most = c
    return distinct * 1000 + most


print(main())
