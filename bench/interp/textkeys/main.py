def main():
    a = {}
    for i in range(1000000):
        a["k" + str(i)] = i
    total = 0
    for i in range(1000000):
        total = total + a["k" + str(i)] % 1000
    return total

print(main())
